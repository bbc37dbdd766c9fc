/*
 * Moves text between dialog fields and strings.
 */
#include "app/framework/data_exchange.h"

namespace vemox {

std::wstring GetControlText(HWND dialog, int controlId) {
    const HWND control = GetDlgItem(dialog, controlId);
    if (control == nullptr) return {};
    // A missing control gives an empty string. The reported length can exceed the real text, so
    // the string is cut to what GetWindowTextW copied, and a failed copy leaves it empty.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

void DataExchange::Text(int controlId, std::wstring& value) const {
    if (m_saving) value = GetControlText(m_dialog, controlId);
    else SetDlgItemTextW(m_dialog, controlId, value.c_str());
}

}  // namespace vemox
