#pragma once

// Each format's writer and reader, behind MemoryText and MemoryBytes.
#include "core/memory/CoeWriter.h"
#include "core/memory/MemoryFormat.h"

std::string MifText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
std::string VerilogMemText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
std::string IntelHexText(std::span<const std::uint8_t> bytes);
std::string CHeaderText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);

std::vector<std::uint8_t> MifBytes(std::string_view text);
std::vector<std::uint8_t> VerilogMemBytes(std::string_view text);
std::vector<std::uint8_t> IntelHexBytes(std::string_view text);
std::vector<std::uint8_t> CHeaderBytes(std::string_view text);
