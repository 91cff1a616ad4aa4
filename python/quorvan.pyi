"""Type stubs of the module quorvan, so that editors complete and check calls."""

from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, TypedDict, Union, overload

import numpy
import numpy.typing
from typing_extensions import Unpack

__version__: str
# Per metric's Python name, its command-line options: {"bleu": ["-b", "--bleu"], ...}.
METRIC_OPTIONS: Dict[str, List[str]]

_Segments = Sequence[str]
_References = Sequence[Sequence[str]]
# Metrics computed elsewhere for the paired tests: "NAME" or "NAME:lower" -> system -> scores.
_Scores = Mapping[str, Mapping[str, Sequence[float]]]
# What the paired tests return: the command line's JSON as Python values.
_PairedTests = Dict[str, Any]

class _ScorerOptions(TypedDict, total=False):
    """The keywords that stand for the command line's long options of the same name."""

    profile: str
    scale: int
    bleu_smooth: str
    bleu_smooth_value: float
    bleu_effective_order: bool
    bleu_case_sensitive: bool
    bleu_lowercase: bool
    bleu_tokenizer: str
    chrf_case_sensitive: bool
    chrf_lowercase: bool
    chrf_whitespace: bool
    chrf_eps_smoothing: bool
    ter_case_sensitive: bool
    ter_lowercase: bool
    ter_tokenizer: str
    ter_average_ref: bool
    ter_uncapped: bool
    ter_normalized: bool
    ter_no_punct: bool
    ter_asian_support: bool
    spm_model: str

def tokenize(text: str, tokenizer: str, *, spm_model: Optional[str] = None) -> List[str]: ...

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
        **options: Unpack[_ScorerOptions],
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
    def pairwise(
        self,
        hypotheses: _Segments,
        references: _Segments,
        metric: Union[str, int, None] = None,
    ) -> numpy.typing.NDArray[numpy.float64]: ...
    def paired_tests(
        self,
        hypotheses: Mapping[str, _Segments],
        references: _References,
        *,
        paired_bs: Optional[int] = None,
        paired_ar: Optional[int] = None,
        baseline: Optional[str] = None,
        every_pair: bool = False,
        correction: Optional[str] = None,
        alpha: Optional[float] = None,
        scores: Optional[_Scores] = None,
    ) -> _PairedTests: ...
    def paired_bs(
        self,
        hypotheses: Mapping[str, _Segments],
        references: _References,
        samples: int = 1000,
        *,
        baseline: Optional[str] = None,
        every_pair: bool = False,
        correction: Optional[str] = None,
        alpha: Optional[float] = None,
        scores: Optional[_Scores] = None,
    ) -> _PairedTests: ...
    def paired_ar(
        self,
        hypotheses: Mapping[str, _Segments],
        references: _References,
        trials: int = 10000,
        *,
        baseline: Optional[str] = None,
        every_pair: bool = False,
        correction: Optional[str] = None,
        alpha: Optional[float] = None,
        scores: Optional[_Scores] = None,
    ) -> _PairedTests: ...
    def clusters(
        self,
        hypotheses: Mapping[str, _Segments],
        references: _References,
        samples: int = 1000,
        *,
        correction: Optional[str] = None,
        alpha: Optional[float] = None,
        scores: Optional[_Scores] = None,
    ) -> Dict[str, List[Tuple[str, int, int]]]: ...
    def fit_references(self, references: _References) -> None: ...
