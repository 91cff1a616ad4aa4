#pragma once

namespace quorvan {

// chrF as the Python scorers compute it with eps smoothing: the F-score of every order, an empty
// side or a zero denominator counting 1e-16, averaged over all orders. sums holds, per order, the
// candidate's n-grams, the reference's n-grams and the matches.
double chrfEpsSmoothedScore(const double* sums, int orders, int beta);

}  // namespace quorvan
