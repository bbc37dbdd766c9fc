"""A user's script as a type checker sees it: mypy --strict must accept it with the package's typing
files (the test python_typing), and each line marked "wrong" must be flagged (see the ignores)."""

import pathlib
from typing import List

import vemox_convert


def report(fraction: float) -> None:
    print(f"{100 * fraction:.0f} %")


def convert_study(folder: pathlib.Path) -> List[str]:
    result = vemox_convert.convert(folder / "a.tsv", folder / "out", progress=report)
    from_bytes = vemox_convert.convert(b"...", "out", format="tsv", check=True)
    records = vemox_convert.convert_batch(sorted(folder.glob("*.vexo")), "out", on_error="continue")
    outcome: str = records.outcome
    observations = vemox_convert.read_observations(bytearray(b"..."), format="vexo")
    first_time: int = observations[0].time[0]
    event: str = observations[0].event[0]
    token = vemox_convert.CancelToken()
    token.cancel()
    try:
        vemox_convert.convert("a.vexo", cancel=token)
    except vemox_convert.ConversionError as error:
        line: "int | None" = error.line
        print(error.code, error.outcome, line, error.reason, error.outputs)
    print(outcome, first_time, event)
    return result.outputs + from_bytes.outputs


def wrong() -> None:
    vemox_convert.convert(12)  # type: ignore[arg-type]
    vemox_convert.convert("a.tsv", check="yes")  # type: ignore[arg-type]
    vemox_convert.read_observations("a.tsv", formats="tsv")  # type: ignore[call-arg]
