// SPDX-License-Identifier: GPL-3.0-or-later
#include "band_matrix.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "checked.hpp"

namespace karvento {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

BandMatrix::BandMatrix(int rows, int band) { Reset(rows, band); }

BandMatrix::~BandMatrix() { release(); }

BandMatrix::BandMatrix(BandMatrix&& other) noexcept { *this = std::move(other); }

BandMatrix& BandMatrix::operator=(BandMatrix&& other) noexcept
{
    if (this != &other) {
        release();
        rows_ = std::exchange(other.rows_, 0);
        band_ = std::exchange(other.band_, 0);
        data_ = std::exchange(other.data_, nullptr);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapping_bytes_ = std::exchange(other.mapping_bytes_, 0);
        capacity_bytes_ = std::exchange(other.capacity_bytes_, 0);
        used_bytes_ = std::exchange(other.used_bytes_, 0);
        dirty_bytes_ = std::exchange(other.dirty_bytes_, 0);
        reach_ = std::move(other.reach_);
    }
    return *this;
}

void BandMatrix::release()
{
    if (mapping_ != nullptr) munmap(mapping_, mapping_bytes_);
    mapping_ = nullptr;
    data_ = nullptr;
    mapping_bytes_ = capacity_bytes_ = used_bytes_ = dirty_bytes_ = 0;
}

void BandMatrix::Reset(int rows, int band)
{
    if (rows < 0 || band < 0 || band > kBand)
        throw RangeError("Bandmatrix mit " + std::to_string(rows) + " Zeilen und Bandbreite " +
                         std::to_string(band) + " ist unzulässig");
    const std::size_t needed = static_cast<std::size_t>(rows) * (3 * static_cast<std::size_t>(band) + 1) * sizeof(long double);

    if (needed > capacity_bytes_) {
        // 1. Too small: fresh pages from the system are already zero. Large
        //    matrices start on a huge page boundary and ask for huge pages
        //    where they fill them; the rest takes small pages, so that the
        //    memory used stays what the matrix needs.
        release();
        const bool huge = needed >= kHugePage;
        const std::size_t bytes = huge ? RoundUp(needed, kHugePage) + kHugePage : needed;
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        mapping_ = pages;
        mapping_bytes_ = bytes;
        auto* start = static_cast<char*>(pages);
        if (huge) {
            start = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
            madvise(start, needed / kHugePage * kHugePage, MADV_HUGEPAGE);
        }
        data_ = reinterpret_cast<long double*>(start);
        capacity_bytes_ = static_cast<std::size_t>(static_cast<char*>(pages) + bytes - start);
        dirty_bytes_ = 0;
    } else {
        // 2. Reused: what earlier runs wrote within the new size is cleared;
        //    whole huge pages written beyond it go back to the system, which
        //    hands them out zeroed when they are touched again.
        auto* start = reinterpret_cast<char*>(data_);
        const std::size_t kept = std::min(dirty_bytes_, RoundUp(needed, kHugePage));
        if (dirty_bytes_ > kept) madvise(start + kept, dirty_bytes_ - kept, MADV_DONTNEED);
        if (dirty_bytes_ > 0) std::memset(start, 0, std::min(dirty_bytes_, needed));
        dirty_bytes_ = kept > needed ? kept : 0;
    }
    used_bytes_ = needed;
    rows_ = rows;
    band_ = band;
    reach_.assign(static_cast<std::size_t>(rows), 0);
}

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
    if (c - r > band_ || r - c > band_)
        throw RangeError("Matrixelement (" + std::to_string(r) + ", " + std::to_string(c) +
                         ") liegt außerhalb des Bandes");
    return row_base(r)[c];
}

}  // namespace karvento
