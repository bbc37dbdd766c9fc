"""The package as its users get it: where it is imported from, its version, typing files, the help
that help() shows, and errors that survive pickling."""

import os
import pickle
import pydoc

import pytest

import vemox_convert


def test_the_package_under_test_is_imported():
    package = os.path.dirname(vemox_convert.__file__)
    # The compiled module sits in the package folder, not in some other copy on sys.path.
    assert os.path.dirname(vemox_convert._core.__file__) == package
    expected = os.environ.get("VEMOX_PACKAGE_DIR")
    if expected:
        assert os.path.realpath(package) == os.path.realpath(expected)


def test_the_version_is_the_projects():
    assert vemox_convert.__version__ == vemox_convert._core.__version__
    if "VEMOX_VERSION" in os.environ:
        assert vemox_convert.__version__ == os.environ["VEMOX_VERSION"]


def test_typing_files_come_with_the_package():
    package = os.path.dirname(vemox_convert.__file__)
    assert {"py.typed", "_core.pyi"} <= set(os.listdir(package))
    assert set(vemox_convert.__all__) <= set(dir(vemox_convert))


@pytest.mark.parametrize("documented, text", [
    (vemox_convert, "convert_batch(sources, destination)"),
    (vemox_convert.convert, "at most about ten"),
    (vemox_convert.convert_batch, "with the rules of vemox-convert's batch"),
    (vemox_convert.BatchRecords, "the keys and values of a `vemox-convert --json` record"),
    (vemox_convert.read_observations, "memory grows with"),
    (vemox_convert.to_dataframe, "categorical"),
    (vemox_convert.ConversionError, "the observation files written before the failure"),
    (vemox_convert.Observation, "start_time"),
    (vemox_convert.CancelToken, "from any thread"),
])
def test_help_shows_the_documentation(documented, text):
    shown = pydoc.render_doc(documented, renderer=pydoc.plaintext)
    assert text in shown


ERRORS = [getattr(vemox_convert, name) for name in vemox_convert.__all__
          if name.endswith(("Error", "Cancelled")) and name != "ConversionError"]


@pytest.mark.parametrize("error", ERRORS, ids=[e.__name__ for e in ERRORS])
def test_errors_carry_their_outcome_and_survive_pickling(error):
    raised = error("The input file contains malformed content.", "in\udcff.vexo", 57, "a reason", ["a.txt"])
    assert isinstance(raised, vemox_convert.ConversionError) and raised.outcome
    assert (raised.code is None) == (raised.outcome in ("Cancelled", "UnknownExtension"))
    copy = pickle.loads(pickle.dumps(raised))  # multiprocessing hands errors over this way
    assert type(copy) is error
    assert vars(copy) == vars(raised) and str(copy) == str(raised) == \
        "in\udcff.vexo: The input file contains malformed content. (line 57: a reason)"
