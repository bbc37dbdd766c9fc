"""A conversion as a Python user expects one to behave: the GIL released while it runs, progress in the
calling thread, Ctrl-C (an interrupt from another thread) cancelling it and removing its observation
files, a CancelToken for other threads, an exception from progress stopping it."""

import _thread
import os
import shutil
import signal
import threading
import time

import pytest

import vemox_convert

# Long enough that a conversion is still running when an interrupt sent once it has begun arrives
# (Python sees it within 0.1 s), however fast the machine reads: short rows and a recording every two
# rows, so that the time goes to creating some 100,000 observation files (about a second here) rather
# than to reading bytes (a 600 MB export of long recordings converted in 0.1 s).
@pytest.fixture(scope="module")
def long_export(generated):
    return generated("tsv-compact", 20, "--shape", "narrow", "--rows-per-recording", "2")


@pytest.fixture(autouse=True)
def outputs_removed(tmp_path):
    """Removes what a test wrote as it ends: a whole conversion of the long export writes some 100,000
    files, which would otherwise stay in pytest's kept temporary folders until a later run removes
    them, minutes later."""
    yield
    shutil.rmtree(tmp_path, ignore_errors=True)


def when_files_appear(folder, then):
    """Calls `then` from another thread once `folder` holds a file: the conversion is under way."""

    def watch():
        while not os.listdir(folder):
            time.sleep(0.001)
        then()

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    return watcher


def send_sigint():
    os.kill(os.getpid(), signal.SIGINT)


# Each way of converting, with how it is called and where its files would be.
CALLS = {
    "convert": lambda source, out: vemox_convert.convert(source, out),
    "convert bytes": lambda source, out: vemox_convert.convert(open(source, "rb").read(), out, format="tsv"),
    "convert_batch": lambda source, out: vemox_convert.convert_batch([source, source], out),
}
INTERRUPTS = {"interrupt_main": _thread.interrupt_main, "SIGINT": send_sigint}


@pytest.mark.parametrize("interrupt", INTERRUPTS.values(), ids=INTERRUPTS.keys())
@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_an_interrupt_cancels_and_leaves_no_file_of_the_export(long_export, out, call, interrupt):
    assert threading.current_thread() is threading.main_thread()
    watcher = when_files_appear(out, interrupt)
    with pytest.raises(KeyboardInterrupt):
        call(long_export, out)
        time.sleep(5)  # an interrupt that came after the conversion ended would land here
        pytest.fail("the conversion ended before the interrupt reached it")
    watcher.join()
    assert os.listdir(out) == []


def test_an_interrupt_stops_reading_into_memory(long_export):
    # Nothing is written: the interrupt comes from another thread once progress shows the work begun.
    begun = threading.Event()
    threading.Thread(target=lambda: begun.wait() and _thread.interrupt_main(), daemon=True).start()
    with pytest.raises(KeyboardInterrupt):
        vemox_convert.read_observations(long_export, progress=lambda fraction: begun.set())
        time.sleep(5)
        pytest.fail("the conversion ended before the interrupt reached it")


def test_a_cancel_token_stops_a_conversion_on_another_thread(long_export, out):
    token = vemox_convert.CancelToken()
    raised = []

    def work():
        try:
            vemox_convert.convert(long_export, out, cancel=token)
        except vemox_convert.ConversionError as error:
            raised.append(error)

    worker = threading.Thread(target=work)
    worker.start()
    when_files_appear(out, token.cancel).join()
    worker.join()
    assert token.cancelled and [type(e) for e in raised] == [vemox_convert.ConversionCancelled]
    assert (raised[0].code, raised[0].outcome, raised[0].outputs) == (None, "Cancelled", [])
    assert os.listdir(out) == []
    records = vemox_convert.convert_batch([long_export], out, cancel=token)  # cancelled already
    assert records.outcome == "Cancelled" and records == [] and os.listdir(out) == []


def test_bytes_are_read_in_place_and_held_until_the_call_ends(long_export, out):
    # The engine reads the caller's bytearray where it is: while the call holds it, it cannot be resized.
    data = bytearray(open(long_export, "rb").read())
    refused = []

    def resize():
        try:
            data.append(0)
        except BufferError as error:
            refused.append(error)

    when_files_appear(out, resize)
    vemox_convert.convert(data, out, format="tsv")
    assert len(refused) == 1
    data.append(0)  # held no more


class Stop(Exception):
    pass


def test_an_exception_from_progress_cancels_and_is_raised(long_export, out):
    def progress(fraction):
        if os.listdir(out):
            raise Stop(fraction)

    with pytest.raises(Stop):
        vemox_convert.convert(long_export, out, progress=progress)
    assert os.listdir(out) == []


def test_progress_comes_in_the_calling_thread_at_most_ten_times_a_second(long_export, out):
    calls = []
    vemox_convert.convert(long_export, out, progress=lambda f: calls.append((f, threading.get_ident(), time.monotonic())))
    fractions = [f for f, _, _ in calls]
    assert len(calls) >= 2 and fractions == sorted(fractions) and fractions[-1] == 1.0
    assert fractions.count(1.0) == 1
    assert {ident for _, ident, _ in calls} == {threading.get_ident()}
    # The last call, with 1.0, comes as soon as the conversion has ended; the others a poll apart.
    times = [t for _, _, t in calls[:-1]]
    assert all(later - earlier >= 0.09 for earlier, later in zip(times, times[1:]))


def test_two_threads_convert_at_the_same_time(long_export, tmp_path):
    # Each notes when it heard of progress: with the GIL held during a call, one conversion would end
    # before the other began.
    heard = {0: [], 1: []}
    results = {}

    def work(index):
        folder = tmp_path / str(index)
        folder.mkdir()
        results[index] = vemox_convert.convert(long_export, folder, progress=lambda f: heard[index].append(time.monotonic()))

    threads = [threading.Thread(target=work, args=(index,)) for index in heard]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert heard[0][0] < heard[1][-1] and heard[1][0] < heard[0][-1]
    assert [len(results[i].outputs) for i in heard] == [len(results[0].outputs)] * 2


def test_python_threads_run_during_a_conversion(long_export, out):
    ticks = []
    done = threading.Event()

    def tick():
        while not done.wait(0.01):
            ticks.append(time.monotonic())

    ticker = threading.Thread(target=tick)
    ticker.start()
    began = time.monotonic()
    vemox_convert.convert(long_export, out)
    ended = time.monotonic()
    done.set()
    ticker.join()
    assert len([t for t in ticks if began < t < ended]) >= 5
