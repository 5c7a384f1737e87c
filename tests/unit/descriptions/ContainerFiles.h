// Compound files written and read with libgsf and zlib directly, so the container's own reading and
// writing are checked against the format rather than against each other.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace ContainerFiles {

// Writes a compound file whose root streams hold the given bytes as they are.
bool WriteRaw(const std::string& path, const std::map<std::string, std::string>& streams);
// The raw bytes of a root stream, or none.
std::optional<std::string> ReadRaw(const std::string& path, const std::string& stream);

// zlib's one-call forms.
std::string Deflate(const std::string& raw);
std::optional<std::string> Inflate(const std::string& packed, std::size_t rawSize);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace ContainerFiles
