// The parts of NativeFile that do not depend on the operating system.
#include "platform/native_file.h"

#include <utility>

namespace vemox {

NativeFile::~NativeFile() { Close(); }

NativeFile::NativeFile(NativeFile&& other) noexcept
    : m_handle(other.m_handle), m_lastError(std::move(other.m_lastError)) {
    other.m_handle = kInvalid;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        m_lastError = std::move(other.m_lastError);
        other.m_handle = kInvalid;
    }
    return *this;
}

}  // namespace vemox
