"""Type stubs of the module quorvan, so that editors complete and check calls."""

from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, Union, overload

import numpy
import numpy.typing

__version__: str
# Per metric's Python name, its command-line options: {"bleu": ["-b", "--bleu"], ...}.
METRIC_OPTIONS: Dict[str, List[str]]

_Segments = Sequence[str]
_References = Sequence[Sequence[str]]

class Result:
    """One metric's corpus-level result for one system."""

    @property
    def metric(self) -> str: ...
    @property
    def score(self) -> float: ...
    @property
    def lower_is_better(self) -> bool: ...
    @property
    def interval(self) -> Optional[Tuple[float, float]]: ...
    @property
    def details(self) -> Dict[str, float]: ...
    @property
    def signature(self) -> str: ...

class Scorer:
    """Scores machine translation with the command line's metrics."""

    def __init__(
        self,
        metrics: Sequence[str],
        *,
        case_sensitive: bool = False,
        unicode_lowercase: bool = False,
        tokenizer: Optional[str] = None,
        threads: Optional[int] = None,
        seed: Optional[int] = None,
    ) -> None: ...
    @property
    def metrics(self) -> List[str]: ...
    @property
    def statistics_layout(self) -> List[Tuple[str, int, int]]: ...
    @property
    def statistics_width(self) -> int: ...
    @property
    def has_weights(self) -> bool: ...
    def runs(
        self,
        hypotheses: Dict[str, Sequence[str]],
        references: _References,
        runs: int,
        *,
        samples: int = 10000,
        shuffles: int = 10000,
        baseline: Optional[str] = None,
        names: Optional[Sequence[str]] = None,
        scores: Optional[Dict[str, Dict[str, Sequence[float]]]] = None,
    ) -> Dict[str, Any]: ...
    @overload
    def corpus(
        self,
        hypotheses: _Segments,
        references: _References,
        conf: int = 0,
        confidence_level: Optional[float] = None,
    ) -> List[Result]: ...
    @overload
    def corpus(
        self,
        hypotheses: Mapping[str, _Segments],
        references: _References,
        conf: int = 0,
        confidence_level: Optional[float] = None,
    ) -> Dict[str, List[Result]]: ...
    def sentence(self, hypothesis: str, references: Sequence[str]) -> List[float]: ...
    @overload
    def sentences(
        self, hypotheses: _Segments, references: _References
    ) -> numpy.typing.NDArray[numpy.float64]: ...
    @overload
    def sentences(
        self, hypotheses: Mapping[str, _Segments], references: _References
    ) -> Dict[str, numpy.typing.NDArray[numpy.float64]]: ...
    @overload
    def statistics(
        self, hypotheses: _Segments, references: _References
    ) -> numpy.typing.NDArray[numpy.float64]: ...
    @overload
    def statistics(
        self, hypotheses: Mapping[str, _Segments], references: _References
    ) -> Dict[str, numpy.typing.NDArray[numpy.float64]]: ...
    def score_statistics(
        self, summed: Union[Sequence[float], numpy.typing.ArrayLike]
    ) -> List[float]: ...
    def fit_references(self, references: _References) -> None: ...
