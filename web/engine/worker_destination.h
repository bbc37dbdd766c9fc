#pragma once
// The observation files of a batch in the page: each is created, filled and closed by the worker
// script, which keeps it for the zip or writes it into the folder the person picked. Names are checked
// there, so the writer's counters apply to what that place holds (a name taken in the folder, or by an
// earlier file of the batch, is skipped as on disk) and nothing is overwritten.

#include <filesystem>
#include <string>
#include <string_view>

#include "vemox/cancel_token.h"
#include "vemox/destination.h"

namespace vemox::web {

class WorkerDestination final : public Destination {
public:
    // A cancel that the page asked for while a call waited goes to `cancel`.
    explicit WorkerDestination(CancelToken& cancel) : m_cancel(cancel) {}

    Creation Create(std::string_view name) override;
    std::filesystem::path PathOf(std::string_view name) const override;
    bool Remove(std::string_view name) override;

private:
    CancelToken& m_cancel;
};

// The name as the page shows and stores it: the writer composes names from an export's bytes, which
// are decoded as UTF-8 where they form it and as Windows-1252 elsewhere, as the Windows programs do.
std::string PageFileName(std::string_view nameBytes);

}  // namespace vemox::web
