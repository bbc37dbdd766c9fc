#pragma once
// Data exchange between a dialog's fields and its members: saving takes a field's text into a member,
// loading writes the member into the field.

#include <windows.h>

#include <string>

namespace vemox {

class DataExchange {
public:
    DataExchange(HWND dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}

    // Exchanges the text of the field `controlId` with `value`, in the direction of this exchange.
    void Text(int controlId, std::wstring& value) const;

private:
    HWND m_dialog;
    bool m_saving;
};

// The text of a dialog's field, however long.
std::wstring GetControlText(HWND dialog, int controlId);

}  // namespace vemox
