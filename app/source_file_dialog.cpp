#include "app/source_file_dialog.h"

#include <shobjidl.h>

#include <iterator>

namespace vemox {
namespace {

// Releases a COM interface when it goes out of scope.
template <class Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (m_pointer != nullptr) m_pointer->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* operator->() const { return m_pointer; }
    Interface** Receive() { return &m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

// Frees a string that a COM call allocated.
class TaskMemoryText {
public:
    ~TaskMemoryText() { CoTaskMemFree(m_text); }
    PWSTR* Receive() { return &m_text; }
    PCWSTR Get() const { return m_text; }

private:
    PWSTR m_text = nullptr;
};

}  // namespace

std::vector<std::filesystem::path> AskForSourceFiles(HWND owner) {
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(dialog.Receive()))))
        return {};

    static const COMDLG_FILTERSPEC kFilters[] = {
        {L"Vemox Argent Output Format (*.vexo)", L"*.vexo"},
        {L"Tab Separated Values (*.tsv)", L"*.tsv"},
    };
    FILEOPENDIALOGOPTIONS options = 0;
    // The open dialog's defaults hold (the file and its folder must exist); several files may be chosen,
    // and only real files, so every choice has a file-system path.
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST |
                                  FOS_PATHMUSTEXIST)) ||
        FAILED(dialog->SetTitle(L"Select a file to convert")) ||
        FAILED(dialog->SetFileTypes(static_cast<UINT>(std::size(kFilters)), kFilters)) ||
        FAILED(dialog->SetFileTypeIndex(1)) || FAILED(dialog->SetDefaultExtension(L"log")))
        return {};
    if (FAILED(dialog->Show(owner))) return {};  // cancelled

    ComPointer<IShellItemArray> items;
    DWORD count = 0;
    if (FAILED(dialog->GetResults(items.Receive())) || FAILED(items->GetCount(&count))) return {};
    std::vector<std::filesystem::path> paths;
    paths.reserve(count);
    for (DWORD index = 0; index < count; ++index) {
        ComPointer<IShellItem> item;
        TaskMemoryText path;
        if (FAILED(items->GetItemAt(index, item.Receive())) ||
            FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.Receive())))
            continue;
        paths.emplace_back(path.Get());
    }
    return paths;
}

}  // namespace vemox
