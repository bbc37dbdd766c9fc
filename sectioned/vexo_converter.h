#pragma once
// Converts one sectioned export (".vexo") into one observation file.

#include <filesystem>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"

class CDorviVexoConverter {
public:
    explicit CDorviVexoConverter(ConversionObserver& observer = NullObserver());
    virtual ~CDorviVexoConverter() = default;
    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path& destination);

private:
    ConversionObserver& m_observer;
};
