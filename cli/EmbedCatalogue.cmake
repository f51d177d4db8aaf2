# cmake -DINPUT=catalogue.mo -DOUTPUT=catalogue.cpp -P EmbedCatalogue.cmake: the catalogue's bytes
# as the compiled-in catalogue of the process room's Windows side.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUTPUT} "#include <cstddef>\n"
    "extern const unsigned char kCompiledCatalogue[];\n"
    "extern const std::size_t kCompiledCatalogueSize;\n"
    "const unsigned char kCompiledCatalogue[] = {${bytes}0};\n"
    "const std::size_t kCompiledCatalogueSize = ${size};\n")
