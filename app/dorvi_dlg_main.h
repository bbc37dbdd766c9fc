#pragma once
// The main dialog: handles the window's messages. The user picks source files and a destination folder
// and presses Convert; the dialog stays open for further conversions until Exit or Escape.

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch_window_adapter.h"
#include "app/framework/modal_dialog.h"
#include "app/model/convert_command.h"

namespace vemox {

class CDorviDlgMain : public ModalDialog {
public:
    explicit CDorviDlgMain(HWND parent = nullptr);

protected:
    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;      // the Convert command; the dialog stays open
    void OnCancel() override;  // Exit, or Cancel while a batch runs
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    bool OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnDropFiles(HDROP drop);
    static int CALLBACK BrowseCallback(HWND browser, UINT notification, LPARAM value, LPARAM data);
    void OnBrowseNotification(HWND browser, UINT notification, LPARAM value);

    HICON m_hIcon;
    std::wstring m_destinationFolder;
    // Every selected path exactly as the file dialog (or the drop) gave it, in its order.
    std::vector<std::filesystem::path> m_sourcePaths;

    BatchWindowAdapter m_window;
    DialogConvertCommand m_convertCommand;
};

}  // namespace vemox
