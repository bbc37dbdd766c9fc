#pragma once
// What one conversion runs with: the observer that watches it, the token that may cancel it, the line
// at hand, and the failure it ends with. Both converters report a failure the same way, through Fail;
// the engine takes the detail into the outcome once the converter has returned, so a later, more
// telling failure (the source could not be read to its end, say) replaces an earlier one that it
// caused.

#include <cstdint>
#include <optional>
#include <string>

#include "vemox/cancel_token.h"
#include "vemox/observer.h"
#include "vemox/outcome.h"

namespace vemox {

// What a step of a conversion returns: nothing when the conversion goes on to its next step, otherwise
// the result that the conversion ends with.
using StepEnd = std::optional<ConversionResult>;
inline constexpr StepEnd kGoOn = std::nullopt;

class ConversionContext {
public:
    explicit ConversionContext(ConversionObserver& observer = NullObserver(),
                               const CancelToken& cancel = NeverCancelled())
        : m_observer(observer), m_cancel(cancel) {}
    ConversionContext(const ConversionContext&) = delete;
    ConversionContext& operator=(const ConversionContext&) = delete;

    ConversionObserver& Observer() const { return m_observer; }
    // The token itself, for work on another thread, which may only look at it (CheckCancelled is for
    // the converting thread).
    const CancelToken& Cancel() const { return m_cancel; }

    // Notes where and why the conversion fails and returns `result`, so that a converter can write
    // `return context.Fail(...)`. A later call replaces the detail of an earlier one.
    ConversionResult Fail(ConversionResult result, std::uint64_t line, std::string reason) {
        m_failure = FailureDetail{line, std::move(reason)};
        return result;
    }
    std::optional<FailureDetail> TakeFailure() { return std::move(m_failure); }

    // True once the token asks this conversion to stop; from then on the conversion counts as
    // cancelled, whatever its converter makes of the data that ended early.
    bool CheckCancelled() {
        if (!m_cancelled && m_cancel.IsCancelled()) m_cancelled = true;
        return m_cancelled;
    }
    bool WasCancelled() const { return m_cancelled; }

    // The line at hand: the 1-based source line that the line reader is reading, last read, or found
    // missing at the end of the data; 0 when no line is (before the first read, and once the reading is
    // over). The reader keeps it, and it outlives the reader, so that a failure that no converter
    // foresaw (memory exhausted on a huge line) can still say where it happened.
    std::uint64_t LineAtHand() const { return m_lineAtHand; }
    void SetLineAtHand(std::uint64_t line) { m_lineAtHand = line; }

private:
    ConversionObserver& m_observer;
    const CancelToken& m_cancel;
    std::optional<FailureDetail> m_failure;
    bool m_cancelled = false;
    std::uint64_t m_lineAtHand = 0;
};

}  // namespace vemox
