# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes a C++ file holding the preset files as text, by instrument. Called as:
# cmake -DOUTPUT=file.cpp -DFILES="<name>=<file>;..." -DROOT=<top folder> -P this, where each file
# is named in messages by its path below ROOT.
set(body "// Generated from the preset files; do not edit.\n")
string(APPEND body "#include \"presets/factory_presets.h\"\n\n#include <cstddef>\n\n")
string(APPEND body "namespace orvanta {\nnamespace {\n\n")
string(APPEND body "struct Entry {\n    std::string_view instrument;\n    std::string_view source;\n")
string(APPEND body "    const unsigned char* bytes;\n    std::size_t size;\n};\n\n")
set(entries "")
foreach(item IN LISTS FILES)
  string(REPLACE "=" ";" pair "${item}")
  list(GET pair 0 instrument)
  list(GET pair 1 file)
  file(RELATIVE_PATH name "${ROOT}" "${file}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(APPEND body "const unsigned char k${instrument}[${size} + 1] = {\n    ${bytes}0};\n\n")
  string(APPEND entries "    {\"${instrument}\", \"${name}\", k${instrument}, ${size}},\n")
endforeach()
string(APPEND body "const Entry kEntries[] = {\n${entries}};\n\n")
string(APPEND body [=[
const Entry* entryFor(std::string_view instrument) {
    for (const Entry& entry : kEntries) {
        if (entry.instrument.size() == instrument.size()) {
            bool same = true;
            for (std::size_t i = 0; i < instrument.size(); ++i) {
                const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
                same = same && lower(entry.instrument[i]) == lower(instrument[i]);
            }
            if (same) {
                return &entry;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::string_view factoryPresetText(std::string_view instrument) {
    const Entry* entry = entryFor(instrument);
    return entry == nullptr ? std::string_view{}
                            : std::string_view(reinterpret_cast<const char*>(entry->bytes),
                                               entry->size);
}

std::string_view factoryPresetSource(std::string_view instrument) {
    const Entry* entry = entryFor(instrument);
    return entry == nullptr ? std::string_view{} : entry->source;
}

}  // namespace orvanta
]=])
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
