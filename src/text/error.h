#pragma once

#include <QString>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace parlumo {

// The error that a failed exchange, statement or file operation raises; it carries the reason
// for the handler of the user's action to show or swallow.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// What `work` returns, or the error of type `Failure` that it raised: how a work run on a worker
// hands a failure back to the window's thread.
template <typename Failure, typename Work>
std::variant<std::invoke_result_t<Work>, Failure> resultOrError(Work&& work) {
    try {
        return work();
    } catch (const Failure& error) {
        return error;
    }
}

} // namespace parlumo
