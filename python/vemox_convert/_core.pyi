# The compiled half of vemox_convert (python/module.cpp). Outcomes come back as values; the package's
# Python half raises.
from typing import Any, Callable, Dict, Iterable, List, Optional, Tuple, Union

from _typeshed import ReadableBuffer, StrOrBytesPath

__version__: str

_Progress = Optional[Callable[[float], object]]
_Outcome = Tuple[str, Optional[int], List[str], Optional[int], Optional[str]]

class CancelToken:
    def __init__(self) -> None: ...
    def cancel(self) -> None: ...
    @property
    def cancelled(self) -> bool: ...

# Columns of 64-bit and 32-bit integers, read through the buffer protocol (memoryview, numpy).
class Int64Column:
    def __len__(self) -> int: ...

class Int32Column:
    def __len__(self) -> int: ...

def convert_file(
    source: StrOrBytesPath,
    destination: StrOrBytesPath,
    *,
    format: Optional[str] = ...,
    check: bool = ...,
    progress: _Progress = ...,
    cancel: Optional[CancelToken] = ...,
) -> _Outcome: ...
def convert_bytes(
    data: ReadableBuffer,
    destination: StrOrBytesPath,
    *,
    format: str,
    check: bool = ...,
    progress: _Progress = ...,
    cancel: Optional[CancelToken] = ...,
) -> _Outcome: ...
def read_file(
    source: StrOrBytesPath,
    *,
    format: Optional[str] = ...,
    progress: _Progress = ...,
    cancel: Optional[CancelToken] = ...,
) -> Tuple[_Outcome, Optional[Dict[str, Any]]]: ...
def read_bytes(
    data: ReadableBuffer,
    *,
    format: str,
    progress: _Progress = ...,
    cancel: Optional[CancelToken] = ...,
) -> Tuple[_Outcome, Optional[Dict[str, Any]]]: ...
def convert_batch(
    sources: Iterable[StrOrBytesPath],
    destination: StrOrBytesPath,
    *,
    go_on: bool,
    check: bool = ...,
    progress: _Progress = ...,
    cancel: Optional[CancelToken] = ...,
) -> Tuple[str, List[Dict[str, Any]], int, int]: ...
def message_for(code: int) -> str: ...
def formats() -> List[Tuple[str, str, str]]: ...
