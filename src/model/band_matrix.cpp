#include "band_matrix.hpp"

#include <algorithm>
#include <string>

#include "checked.hpp"

namespace karvento {

BandMatrix::BandMatrix(int rows) : rows_(rows), data_(static_cast<std::size_t>(rows) * kWidth, 0.0L), reach_(static_cast<std::size_t>(rows), 0) {}

void BandMatrix::check_row_col(int r, int c) const
{
    if (r < 0 || r >= rows_ || c < 0 || c >= rows_)
        throw RangeError("Matrixindex (" + std::to_string(r) + ", " + std::to_string(c) +
                         ") außerhalb des Bereichs 0.." + std::to_string(rows_ - 1));
}

long double BandMatrix::get(int r, int c) const
{
    check_row_col(r, c);
    return stored(r, c) ? row_base(r)[c] : 0.0L;
}

long double& BandMatrix::at(int r, int c)
{
    check_row_col(r, c);
    if (c - r > kBand || r - c > kBand)
        throw RangeError("Matrixelement (" + std::to_string(r) + ", " + std::to_string(c) +
                         ") liegt außerhalb des Bandes");
    return row_base(r)[c];
}

void BandMatrix::clear() { std::fill(data_.begin(), data_.end(), 0.0L); }

}  // namespace karvento
