#pragma once
#include <any>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The puzzle's operators and methods never throw: a standard exception from
// their body becomes one line on standard error ("<what> in <signature>")
// and the callable counts as not applicable.
namespace SingleDoorPlatePuzzle {

inline void ReportCallableError(const char* what, const char* signature)
{
    const std::string line = std::string(what) + " in " + signature + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// `body` returns std::optional<Result>.
template <class Body>
auto Guarded(const char* signature, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::bad_any_cast&) {
        ReportCallableError("Bad any_cast", signature);
    } catch (const std::out_of_range&) {
        ReportCallableError("invalid map<K, T> key", signature);
    } catch (const std::exception& error) {
        ReportCallableError(error.what(), signature);
    }
    return std::nullopt;
}

// Argument `index` as a T; a missing argument fails like one of the wrong type.
template <class T>
T Argument(const std::vector<std::any>& arguments, size_t index)
{
    if (index >= arguments.size()) {
        throw std::bad_any_cast();
    }
    return std::any_cast<T>(arguments[index]);
}

} // namespace SingleDoorPlatePuzzle
