#pragma once
// What one conversion runs with: the observer that watches it, the token that may cancel it, and the
// failure it ends with. Both converters report a failure the same way, through Fail; the engine hands
// the detail to the observer once the converter has returned, so a later, more telling failure (the
// source could not be read to its end, say) replaces an earlier one that it caused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/cancel_token.h"
#include "conversion/conversion_observer.h"
#include "conversion/conversion_result.h"

namespace vemox {

struct FailureDetail {
    std::uint64_t line = 0;  // 1-based line of the source; 0 when no line applies
    std::string reason;      // plain English
};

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
    const std::optional<FailureDetail>& Failure() const { return m_failure; }

    // True once the token asks this conversion to stop; from then on the conversion counts as
    // cancelled, whatever its converter makes of the data that ended early.
    bool CheckCancelled() {
        if (!m_cancelled && m_cancel.IsCancelled()) m_cancelled = true;
        return m_cancelled;
    }
    bool WasCancelled() const { return m_cancelled; }

    // The line counter of the reader at work, so that a failure that no converter foresaw (memory
    // exhausted on a huge line) can still say where it happened.
    // The reader lets go of it when it is destroyed (an exception unwinds the converter before the
    // engine catches it), keeping the last value.
    void SetLineCounter(const std::uint64_t* line) { m_line = line; }
    void ReleaseLineCounter() {
        m_lastLine = CurrentLine();
        m_line = nullptr;
    }
    std::uint64_t CurrentLine() const { return m_line != nullptr ? *m_line : m_lastLine; }

private:
    ConversionObserver& m_observer;
    const CancelToken& m_cancel;
    std::optional<FailureDetail> m_failure;
    bool m_cancelled = false;
    const std::uint64_t* m_line = nullptr;
    std::uint64_t m_lastLine = 0;
};

}  // namespace vemox
