// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-capacity arrays whose every index is checked, and range-checked
// stores into narrow integer variables. A violation throws instead of
// corrupting memory; the desktop program reports it and goes on.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace karvento {

class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

template <typename T, std::size_t N>
class CheckedArray {
public:
    static constexpr std::size_t capacity = N;

    T& operator[](long long i) { return data_[check(i)]; }
    const T& operator[](long long i) const { return data_[check(i)]; }

    void fill(const T& value) { data_.fill(value); }
    static constexpr std::size_t size() { return N; }
    T* begin() { return data_.data(); }
    T* end() { return data_.data() + N; }
    const T* begin() const { return data_.data(); }
    const T* end() const { return data_.data() + N; }

    friend bool operator==(const CheckedArray&, const CheckedArray&) = default;

private:
    static std::size_t check(long long i)
    {
        if (i < 0 || i >= static_cast<long long>(N))
            throw RangeError("Index " + std::to_string(i) + " außerhalb des Bereichs 0.." +
                             std::to_string(N - 1));
        return static_cast<std::size_t>(i);
    }
    std::array<T, N> data_{};
};

// Stores a wider integer into a narrower one, refusing values that do not fit.
template <typename To, typename From>
To checked_narrow(From value)
{
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    if (!std::in_range<To>(value))
        throw RangeError("Wert " + std::to_string(value) + " passt nicht in die Variable");
    return static_cast<To>(value);
}

}  // namespace karvento
