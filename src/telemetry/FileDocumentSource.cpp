/*
 * Reads a document from a local file and hands the outcome to the callback before fetch() returns.
 */
#include "telemetry/FileDocumentSource.h"

#include "engine/platform/RegularFile.h"

#include <fmt/format.h>

namespace zentro::sdk {

std::string_view FileDocumentSource::pathOf(std::string_view address) {
    constexpr std::string_view scheme = "file://";
    return address.starts_with(scheme) ? address.substr(scheme.size()) : address;
}

void FileDocumentSource::fetch(const std::string& address, std::size_t maxBytes, Done done) {
    Result result;
    const std::string path(pathOf(address));
    std::string error;
    result.ok = engine::readRegularFile(path, result.document, error, maxBytes);
    if (!result.ok) {
        // A failed result carries an error and no partly read bytes.
        result.document.clear();
        result.error = fmt::format("{}: {}", path, error);
    }
    done(std::move(result));
}

}  // namespace zentro::sdk
