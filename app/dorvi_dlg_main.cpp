/*
 * Runs the main window: the icon and its painting while minimised, the folder browser, dropped
 * files and the browse buttons, with Convert and Cancel handed to the convert command. The window
 * adapter speaks for this dialog, and the command holds references to it. While a batch runs, the
 * adapter's message pump keeps delivering messages to this dialog. So every handler that would
 * start new work first asks whether the command is running and does nothing if so; Cancel instead
 * stops the batch.
 */
#include "app/dorvi_dlg_main.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/control_ids.h"
#include "app/dropped_files.h"
#include "app/framework/application.h"
#include "app/model/source_selection.h"
#include "app/source_file_dialog.h"
#include "batch/file_converter.h"

namespace vemox {
namespace {

// Releases the shell's allocator when it goes out of scope.
class ShellAllocator {
public:
    // SHGetMalloc can fail; the allocator is then null, and the folder browser is not shown at
    // all.
    ShellAllocator() {
        if (FAILED(SHGetMalloc(&m_malloc))) m_malloc = nullptr;
    }
    ~ShellAllocator() {
        if (m_malloc != nullptr) m_malloc->Release();
    }
    ShellAllocator(const ShellAllocator&) = delete;
    ShellAllocator& operator=(const ShellAllocator&) = delete;

    IMalloc* Get() const { return m_malloc; }

private:
    IMalloc* m_malloc = nullptr;
};

}  // namespace

// m_window is declared before m_convertCommand, so it is built first; the command is given it both
// as its prompts and as its controls.
CDorviDlgMain::CDorviDlgMain(HWND parent)
    : ModalDialog(IDD_MAIN, parent),
      m_hIcon(LoadIconW(Application::Current()->Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_window(*this),
      m_convertCommand(m_window, m_window, IntoFolders()) {}

// Saving takes the folder field's text into m_destinationFolder; loading writes the member into
// the field.
void CDorviDlgMain::DoDataExchange(DataExchange& exchange) {
    ModalDialog::DoDataExchange(exchange);
    std::wstring folder = m_destinationFolder;
    exchange.Text(IDC_DESTINATION_FOLDER, folder);
    m_destinationFolder = folder;
}

// The base call loads the fields, so the folder field shows m_destinationFolder. The ready label
// starts hidden, and DragAcceptFiles makes the window receive WM_DROPFILES. Returning true lets
// the dialog put the focus on the first tab stop.
bool CDorviDlgMain::OnInitDialog() {
    ModalDialog::OnInitDialog();
    SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    m_window.SetControlVisible(IDC_CONVERSION_READY, false);
    DragAcceptFiles(Window(), TRUE);
    return true;
}

// Replaces the base, which would save the fields and end the dialog. The batch pumps messages
// between blocks, so Enter can arrive here while one runs; such a press is ignored.
void CDorviDlgMain::OnOK() {
    if (m_convertCommand.IsRunning()) return;
    m_convertCommand.Run(m_sourcePaths);
}

// While a batch runs the button reads "Cancel": it and Escape cancel the batch and leave the dialog open.
void CDorviDlgMain::OnCancel() {
    if (m_convertCommand.IsRunning()) {
        m_convertCommand.Cancel();
        return;
    }
    // Otherwise the dialog ends with IDCANCEL, DoModal returns, and with it the program.
    ModalDialog::OnCancel();
}

bool CDorviDlgMain::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    switch (message) {
        // When OnPaint returns false, the message goes on to Dispatch, which leaves it to the
        // system, so a restored dialog paints itself.
        case WM_PAINT: result = TRUE; return OnPaint();
        // WM_QUERYDRAGICON is one of the messages whose value the dialog procedure returns
        // directly.
        case WM_QUERYDRAGICON: result = reinterpret_cast<INT_PTR>(OnQueryDragIcon()); return true;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            result = TRUE;
            return true;
        // wParam names the window under the cursor. Without this case, Dispatch would show the
        // wait cursor over the Cancel button too.
        case WM_SETCURSOR:
            // The arrow over the Cancel button, the one control that works during the wait.
            if (!m_convertCommand.IsRunning() || reinterpret_cast<HWND>(wParam) != GetDlgItem(Window(), IDCANCEL))
                return false;
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            SetMessageResult(TRUE);
            result = TRUE;
            return true;
        case WM_COMMAND:
            // Browse clicks are ignored while a batch runs. Other clicks, IDOK and IDCANCEL among
            // them, return false and reach Dispatch, which calls OnOK or OnCancel.
            if (HIWORD(wParam) != BN_CLICKED || m_convertCommand.IsRunning()) return false;
            if (LOWORD(wParam) == IDC_BROWSE_SOURCE) {
                OnBrowseSource();
            } else if (LOWORD(wParam) == IDC_BROWSE_DESTINATION) {
                OnBrowseDestination();
            } else {
                return false;
            }
            result = TRUE;
            return true;
        default: return false;
    }
}

// Only the minimised window is painted here, with the icon centred; otherwise the dialog paints itself.
bool CDorviDlgMain::OnPaint() {
    if (!IsIconic(Window())) return false;
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Window(), &paint);
    // Has the background behind the minimised icon filled before the icon is drawn.
    SendMessageW(Window(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(Window(), &client);
    // Centres the icon, rounding up: a 101-pixel client and a 32-pixel icon give (101 - 32 + 1) /
    // 2 = 35.
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(Window(), &paint);
    return true;
}

HCURSOR CDorviDlgMain::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CDorviDlgMain::OnBrowseSource() { ConfirmSourceSelection(AskForSourceFiles(Window()), m_sourcePaths, m_window); }

// The drop is taken, and with that released, before the running check, so a drop during a batch is
// still freed but otherwise ignored.
void CDorviDlgMain::OnDropFiles(HDROP drop) {
    std::vector<std::filesystem::path> dropped = TakeDroppedFiles(drop);
    if (m_convertCommand.IsRunning()) return;
    ConfirmSourceSelection(std::move(dropped), m_sourcePaths, m_window);
}

void CDorviDlgMain::OnBrowseDestination() {
    // The browser opens on whatever was typed into the field.
    UpdateData(true);
    {
        const ShellAllocator allocator;
        if (allocator.Get() != nullptr) {
            wchar_t displayName[MAX_PATH] = {};
            BROWSEINFOW browse{};
            browse.hwndOwner = Window();
            browse.pidlRoot = nullptr;
            browse.pszDisplayName = displayName;
            browse.lpszTitle = L"Select the destination folder";
            // BIF_RETURNONLYFSDIRS limits the choice to file-system folders; BIF_STATUSTEXT adds
            // the status line that OnBrowseNotification fills with the selected path.
            browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
            browse.lpfn = &CDorviDlgMain::BrowseCallback;
            // BrowseCallback gets this pointer back as its data.
            browse.lParam = reinterpret_cast<LPARAM>(this);

            const PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
            if (item != nullptr) {
                // The chosen folder replaces the member and is loaded into the field; a pick that
                // has no file-system path leaves both as they were.
                if (SHGetPathFromIDListW(item, displayName)) {
                    UpdateData(true);
                    m_destinationFolder = displayName;
                    UpdateData(false);
                }
                // The item list comes from the shell, so the shell's allocator frees it, whether
                // or not it had a path.
                allocator.Get()->Free(item);
            }
        }
    }
    // Whatever happened in the browser, the ready label is hidden and the field is written from
    // the member, which after a cancelled browser holds the text that was typed.
    m_window.SetControlVisible(IDC_CONVERSION_READY, false);
    m_window.SetFieldText(IDC_DESTINATION_FOLDER, m_destinationFolder);
}

int CALLBACK CDorviDlgMain::BrowseCallback(HWND browser, UINT notification, LPARAM value, LPARAM data) {
    // data is the lParam that was set to this dialog; the callback always returns 0.
    reinterpret_cast<CDorviDlgMain*>(data)->OnBrowseNotification(browser, notification, value);
    return 0;
}

void CDorviDlgMain::OnBrowseNotification(HWND browser, UINT notification, LPARAM value) {
    if (notification == BFFM_INITIALIZED) {
        // An empty folder leaves the browser on its default selection.
        if (!m_destinationFolder.empty())
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(m_destinationFolder.c_str()));
    } else if (notification == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH + 1] = {};
        // value is the newly selected item; an item without a file-system path leaves the status
        // text as it was.
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(value), path))
            SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
}

}  // namespace vemox
