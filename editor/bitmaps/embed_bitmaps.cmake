# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes a C++ file holding the given bitmap files as byte arrays and a table of them by
# resource number. Called as: cmake -DOUTPUT=file.cpp -DBITMAPS="129=a.bmp;130=b.bmp" -P this
set(body "// Generated from the editor's bitmap files; do not edit.\n")
string(APPEND body "#include \"editor/editor_bitmaps.h\"\n\nnamespace orvanta {\nnamespace {\n\n")
set(entries "")
foreach(item IN LISTS BITMAPS)
  string(REPLACE "=" ";" pair "${item}")
  list(GET pair 0 id)
  list(GET pair 1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(APPEND body "const unsigned char kBitmap${id}[${size}] = {\n    ${bytes}\n};\n\n")
  string(APPEND entries "    {${id}, kBitmap${id}, sizeof(kBitmap${id})},\n")
endforeach()
string(APPEND body "const gui::BitmapResource kEntries[] = {\n${entries}};\n\n}  // namespace\n\n")
string(APPEND body "const gui::BitmapResourceTable kEditorBitmaps{kEntries, std::size(kEntries)};\n")
string(APPEND body "\n}  // namespace orvanta\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
