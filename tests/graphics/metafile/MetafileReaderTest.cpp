// The metafile reader on small files built in code: what it refuses and with which message, what
// it tolerates, and the display list it makes of a few known drawings.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"
#include "tests/fixtures/ByteWriter.h"
#include "tests/fixtures/MetafileBuilder.h"
#include "tests/fixtures/Outcome.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// WMF functions
constexpr std::uint16_t kSetPolyFillMode = 0x0106, kRestoreDc = 0x0127;
constexpr std::uint16_t kSelectObject = 0x012D, kSetTextAlign = 0x012E, kDeleteObject = 0x01F0;
constexpr std::uint16_t kSetTextColour = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
constexpr std::uint16_t kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214, kCreatePen = 0x02FA, kCreateFont = 0x02FB;
constexpr std::uint16_t kCreateBrush = 0x02FC, kPolygon = 0x0324, kRectangle = 0x041B;
constexpr std::uint16_t kTextOut = 0x0521, kPolyPolygon = 0x0538;
constexpr std::uint16_t kExtTextOut = 0x0A32, kStretchDib = 0x0F43;
// EMF types
constexpr std::uint32_t kEmrPolygon16 = 86, kEmrPolyline16 = 87, kEmrPolyBezier16 = 85;
constexpr std::uint32_t kEmrPolyPolygon16 = 91, kEmrRectangle = 43, kEmrEllipse = 42;
constexpr std::uint32_t kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrush = 39;
constexpr std::uint32_t kEmrSetMapMode = 17, kEmrSetWindowExt = 9, kEmrSetViewportExt = 11;
constexpr std::uint32_t kEmrSetWorldTransform = 35, kEmrExtTextOutW = 84, kEmrRestoreDc = 34;
constexpr std::uint32_t kEmrStretchDiBits = 81, kEmrComment = 70, kEmrBeginPath = 59;
constexpr std::uint32_t kEmrEndPath = 60, kEmrFillPath = 62, kEmrMoveTo = 27, kEmrLineTo = 54;
constexpr std::uint32_t kEmrCloseFigure = 61, kEmrExtCreatePen = 95, kEmrArc = 45, kEmrPie = 47;
constexpr std::uint32_t kEmrSetArcDirection = 57, kEmrSaveDc = 33, kEmrIntersectClipRect = 30;
constexpr std::uint32_t kEmrExtSelectClipRgn = 75;
constexpr std::uint16_t kMetaPie = 0x081A;
// A handle with the top bit set names a stock object, one that no record creates. The type is 64
// bits wide and signed so that one braced record can hold such handles next to negative
// coordinates without a narrowing error; a 32-bit signed list could not hold 0x80000000.
constexpr std::int64_t kStock = 0x80000000;
constexpr std::int64_t kNullPen = kStock | 8;

// What OutcomeOf gives for a load that throws nothing. Tests compare whole outcomes, so a
// tolerated file has to finish without an exception, not merely avoid one particular refusal.
const TOutcome kLoads{kDone, {}};
// A file that ends inside its header is reported as a read error, a different exception and
// message from the refusals Bad describes. A check that moves from one group to the other
// therefore fails its test even if the reason text stays the same.
const TOutcome kShort{Thrown("EReadError", EnglishText(TMessage::StreamRead)), "header cut short"};

// The exception and its message are the same for each refusal built here; the reason alone tells
// them apart. That makes the reason strings part of what is tested: a file refused by the wrong
// check fails although it is still refused.
TOutcome Bad(const char* reason) {
    return {Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile)), reason};
}

// Loads into a fresh object each time, so nothing from an earlier file can influence the result,
// and turns a thrown exception into a value that EXPECT_EQ can compare and print.
TOutcome Outcome(const TBytes& bytes) {
    return OutcomeOf([&] {
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
    });
}

// The record bytes of 16-bit points (EMF *16 records): bounds, count, points.
TBytes Points16(const std::vector<std::pair<int, int>>& points, std::uint32_t count) {
    // Sixteen bytes of bounds, left at zero, then the count at offset 16. The count comes from the
    // caller and not from the list's size, so a test can claim three points and supply two.
    TBytes body(20, 0);
    PutU32(body, 16, count);
    for (const auto& [x, y] : points) {
        // Coordinates go in as two bytes, low byte first. The narrowing casts keep the low bits,
        // so a negative coordinate comes out in two's complement: -1 becomes FF FF.
        body.push_back(static_cast<std::uint8_t>(x));
        body.push_back(static_cast<std::uint8_t>(x >> 8));
        body.push_back(static_cast<std::uint8_t>(y));
        body.push_back(static_cast<std::uint8_t>(y >> 8));
    }
    return body;
}

// EMR_EXTTEXTOUTW's body: the string after the fixed fields, then the advances if any.
TBytes Utf16Text(const std::u16string& text, std::uint32_t claimedChars,
                 const std::vector<std::uint32_t>& advances = {}) {
    TBytes body(68, 0);    // bounds, mode, scales, EMRTEXT
    PutU32(body, 28, 10);  // reference x
    PutU32(body, 32, 12);  // reference y
    PutU32(body, 36, claimedChars);
    // Offsets in a record count from its start, where eight bytes of type and length stand before
    // this body. The text begins at body offset 68, which is 76 as the record states it.
    PutU32(body, 40, 8 + 68);
    for (const char16_t c : text) {
        body.push_back(static_cast<std::uint8_t>(c));
        body.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    while (body.size() % 4) body.push_back(0);
    // This has to follow the padding and come before the advances are appended, because the body's
    // size at this moment is where they will start. Three UTF-16 units take 6 bytes: 68 + 6 = 74,
    // padded to 76, so the stated offset is 84. Without advances the field stays zero.
    if (!advances.empty()) PutU32(body, 64, static_cast<std::uint32_t>(8 + body.size()));
    for (const std::uint32_t advance : advances) {
        // The body grows by four bytes first, since PutU32 is given an offset to write at and the
        // value needs room there.
        body.resize(body.size() + 4);
        PutU32(body, body.size() - 4, advance);
    }
    return body;
}

// Repacks bytes as the 16-bit units a placeable metafile's records are made of, low byte first:
// {40, 0, 0, 0, 2, 0} becomes 40, 0, 2.
std::vector<std::uint16_t> Words(const TBytes& bytes) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(bytes[i] | bytes[i + 1] << 8);
    // An odd last byte becomes a word of its own with a zero high byte. The loop above stops
    // before it, so without this line the final byte of the image would be lost.
    if (bytes.size() % 2) words.push_back(bytes.back());
    return words;
}

// META_STRETCHDIB of a DIB into the box (x, y, w, h), whole source.
std::vector<std::uint16_t> StretchDibWords(const TBytes& dib, int w, int h, int srcW, int srcH,
                                           int x, int y) {
    // The fields lie in reverse order of the drawing call's arguments, so heights come before
    // widths and y before x. The raster operation 0x00CC0020 is split with its low word first. The
    // two zeros between the source and destination sizes are the source's y and x: the cut starts
    // at its origin.
    std::vector<std::uint16_t> words = {0x0020,
                                        0x00CC,
                                        0,  // SRCCOPY, RGB colours
                                        static_cast<std::uint16_t>(srcH),
                                        static_cast<std::uint16_t>(srcW),
                                        0,
                                        0,
                                        static_cast<std::uint16_t>(h),
                                        static_cast<std::uint16_t>(w),
                                        static_cast<std::uint16_t>(y),
                                        static_cast<std::uint16_t>(x)};
    const auto dibWords = Words(dib);
    words.insert(words.end(), dibWords.begin(), dibWords.end());
    return words;
}

// EMR_STRETCHDIBITS: source rectangle, destination box, DIB right after the fixed fields.
TBytes StretchDiBits(const TBytes& dib, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::int32_t srcX, std::int32_t srcW) {
    // With the eight bytes of type and length in front, the 72 fixed bytes end at 80, which is
    // where the DIB is appended and what the header offset below states. Changing the fixed part
    // means changing both offsets with it.
    TBytes body(72, 0);
    PutU32(body, 16, x);
    PutU32(body, 20, y);
    PutU32(body, 24, srcX);
    // The source's y is zero and its height one row. A test that needs another row overwrites
    // offset 28 afterwards.
    PutU32(body, 28, 0);
    PutU32(body, 32, srcW);
    PutU32(body, 36, 1);
    PutU32(body, 40, 80);  // header offset, from the record's start
    PutU32(body, 44, 40);
    // 80 + 40: the pixels follow directly on a 40-byte header, so the DIB passed in must have no
    // palette. The size below is what remains after that header; a DIB shorter than 40 bytes would
    // make the subtraction wrap round to a huge number.
    PutU32(body, 48, 120);
    PutU32(body, 52, static_cast<std::uint32_t>(dib.size() - 40));
    PutU32(body, 60, 0x00CC0020);
    PutU32(body, 64, w);
    PutU32(body, 68, h);
    body.insert(body.end(), dib.begin(), dib.end());
    while (body.size() % 4) body.push_back(0);
    return body;
}

// EMR_STRETCHBLT and the blits sharing its layout, with `extra` in the raster operation field.
TBytes StretchBlt(const TBytes& dib, std::int32_t w, std::int32_t h, std::uint32_t extra) {
    // The same plan as StretchDiBits with a longer fixed part: 100 bytes plus the record's own 8
    // put the DIB's header at 108 and its pixels at 148. The destination's x and y stay zero, so
    // the box starts at the origin.
    TBytes body(100, 0);
    PutU32(body, 24, w);
    PutU32(body, 28, h);
    PutU32(body, 32, extra);
    // 0x3F800000 is the bit pattern of 1.0 as a 32-bit float. Offsets 44 and 56 are the two
    // diagonal entries of the matrix; the rest of it stays zero.
    PutU32(body, 44, 0x3F800000);  // the source transform: identity
    PutU32(body, 56, 0x3F800000);
    PutU32(body, 76, 108);  // header offset, from the record's start
    PutU32(body, 80, 40);
    PutU32(body, 84, 148);
    PutU32(body, 88, static_cast<std::uint32_t>(dib.size() - 40));
    // The source is fixed at 2 x 1 pixels, so a caller has to pass a DIB of at least that size.
    PutU32(body, 92, 2);
    PutU32(body, 96, 1);
    body.insert(body.end(), dib.begin(), dib.end());
    while (body.size() % 4) body.push_back(0);
    return body;
}

// Pads with zeros to at least the given number of digits: six for a colour, eight for a pixel with
// its alpha. Fixed widths keep the expected strings aligned with the constants in the records.
std::string Hex(std::uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// %g gives six significant digits and drops trailing zeros, so a whole length prints as 6 and not
// 6.000000. The same format in Point explains expectations such as 23.1111 and 1e+06: they are
// rounded text, not exact values.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string Point(const TMetaPoint& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", p.x, p.y);
    return text;
}

// One line per item: the shape, its points and what paints it.
std::string Describe(const TMetafile& metafile) {
    // Indexed by the numeric value of TMetaShape, so the names must stand in the enumeration's
    // order. Inserting a shape there without adding its name here would shift the labels or read
    // past the array.
    static const char* const kShapes[] = {"Polyline", "Polygon", "Rectangle",
                                          "Ellipse",  "Image",   "Text"};
    const TMetaDisplayList& list = metafile.DisplayList();
    std::string out = std::to_string(list.width) + "x" + std::to_string(list.height) + "\n";
    for (const TMetaItem& item : list.items) {
        out += kShapes[static_cast<int>(item.shape)];
        if (item.shape == TMetaShape::Polygon && !item.contourSizes.empty()) {
            // Each contour size is followed by a comma and the last comma is then overwritten by
            // the bracket, giving [3,3]. A polygon without recorded contour sizes prints no
            // bracket, so an expected string also tells the two forms apart.
            out += " [";
            for (const std::uint32_t n : item.contourSizes) out += std::to_string(n) + ",";
            out.back() = ']';
        }
        // These shapes are held as two opposite corners. Joining them with a dash makes a box look
        // different from a polygon or line with two points, which prints them separated by a
        // space.
        const bool box = item.shape == TMetaShape::Rectangle || item.shape == TMetaShape::Ellipse ||
                         item.shape == TMetaShape::Image;
        for (std::size_t i = 0; i < item.points.size(); ++i) {
            out += (box && i == 1 ? "-" : " ") + Point(item.points[i]);
        }
        switch (item.shape) {
            case TMetaShape::Image:
                out += " " + std::to_string(item.image.width) + "x" +
                       std::to_string(item.image.height);
                // Pixels print as alpha, red, green, blue, while pen and brush colours print as
                // the metafile stores them, with red in the lowest byte. Opaque red is therefore
                // FFFF0000 in an image and 0000FF in a pen.
                for (const std::uint32_t px : item.image.pixels) out += " " + Hex(px, 8);
                break;
            case TMetaShape::Text:
                out += " " + std::to_string(std::lround(item.fontHeight)) + "px " +
                       Hex(item.textColour, 6) + " anchor " +
                       std::to_string(static_cast<int>(item.textAnchorX)) +
                       std::to_string(static_cast<int>(item.textAnchorY)) + " '" + item.text + "'";
                // From here on an attribute is printed only when it differs from the plain case.
                // Expected strings stay short, yet they still check the defaults: an unexpected
                // italic or angle would add a word and break the match.
                if (!item.fontFace.empty()) out += " face '" + item.fontFace + "'";
                if (item.fontWeight != 400) out += " weight " + std::to_string(item.fontWeight);
                if (item.italic) out += " italic";
                if (item.underline) out += " underline";
                if (item.strikeOut) out += " strike";
                if (item.angle != 0) out += " angle " + std::to_string(std::lround(item.angle));
                break;
            default:
                // An invisible pen prints as none, and its dash, cap, join and pattern are left
                // out below, because they have no effect on the drawing. The width is rounded to
                // whole pixels, so a small fraction does not show up in a test.
                out += item.pen.visible ? " pen " + Hex(item.pen.colour, 6) + " w" +
                                              std::to_string(std::lround(item.pen.width))
                                        : " pen none";
                if (item.pen.visible && item.pen.dash != TMetaDash::Solid) {
                    out += " dash " + std::to_string(static_cast<int>(item.pen.dash));
                }
                if (item.pen.visible && item.pen.cap != TMetaCap::Round)
                    out += " cap " + std::to_string(static_cast<int>(item.pen.cap));
                if (item.pen.visible && item.pen.join != TMetaJoin::Round)
                    out += " join " + std::to_string(static_cast<int>(item.pen.join));
                if (item.pen.visible && item.pen.pattern) {
                    out += " pattern";
                    for (const double length : *item.pen.pattern) out += " " + Number(length);
                }
                // A polyline has no interior, so its item says nothing about a brush even if one
                // is selected. The closed shapes do, and a missing fill is spelled out as none.
                if (item.shape != TMetaShape::Polyline) {
                    out +=
                        item.brush.visible ? " brush " + Hex(item.brush.colour, 6) : " brush none";
                    if (item.brush.visible && item.brush.hatch != TMetaHatch::None) {
                        out += " hatch " + std::to_string(static_cast<int>(item.brush.hatch));
                    }
                }
                if (item.windingFill && item.shape == TMetaShape::Polygon) out += " winding";
        }
        // The clip box belongs to the item and is printed for each shape, text and images
        // included. An item without the word clip is drawn unclipped, which is different from one
        // clipped to an empty box.
        if (item.clipped) out += " clip " + Point(item.clipBox[0]) + "-" + Point(item.clipBox[1]);
        out += "\n";
    }
    return out;
}

// For files that are expected to load. An exception is not caught here: it ends the calling test
// as a failure. Files meant to be refused go through Outcome instead.
std::string Draw(const TBytes& bytes) {
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    return Describe(metafile);
}

// ---- refusals and tolerances

struct TCase {
    const char* name;
    // A function and not ready-made bytes, so that a file is built only when its own test runs.
    std::function<TBytes()> make;
    TOutcome expected;
};

// Takes the bytes by value and returns the changed copy, so calls can be nested to alter two
// fields. The width must match the field: writing four bytes into a two-byte field would also
// overwrite its neighbour.
TBytes Patched(TBytes bytes, std::size_t offset, std::uint32_t value, int width = 4) {
    width == 2 ? PutU16(bytes, offset, static_cast<std::uint16_t>(value))
               : PutU32(bytes, offset, value);
    return bytes;
}

TBytes Cut(TBytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TBytes WmfWith(std::uint16_t function, std::initializer_list<std::int32_t> words) {
    return TWmfBuilder().Record(function, words).Bytes();
}

TBytes EmfWith(std::uint32_t type, const TBytes& body) {
    return TEmfBuilder().Record(type, body).Bytes();
}

// googletest calls this when it prints a parameter, so a failure shows the case's name in place of
// a dump of the structure's bytes.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

class MetafileOutcome : public ::testing::TestWithParam<TCase> {};

// The one check behind both groups of cases below. A new malformed file needs only another entry
// there.
TEST_P(MetafileOutcome, IsAsExpected) {
    EXPECT_EQ(Outcome(GetParam().make()), GetParam().expected);
}

// Adding zero reaches the record's length here, since a placeable metafile's record starts with
// its length in 16-bit words. An enhanced metafile's record starts with its type and then has its
// length in bytes, which is why the cases patch kEmfRecord + 4.
constexpr std::size_t kWmfRecord = TWmfBuilder::kHeaderEnd;  // the first record
constexpr std::size_t kEmfRecord = TEmfBuilder::kHeaderSize;

// The patched offsets follow from the layout: the placeable header takes bytes 0 to 21, with the
// key at 0 and the checksum at 20. The metafile header follows, with its type at 22, its own
// length at 24 and the file's size at 28. Cutting at 20 bytes therefore ends inside the first
// header, cutting at 30 inside the second.
INSTANTIATE_TEST_SUITE_P(
    Wmf, MetafileOutcome,
    ::testing::Values(
        TCase{"valid",
              [] {
                  return WmfWith(kRectangle, {20, 20, 10, 10});
              },
              kLoads},
        TCase{"fewer bytes than the key", [] { return Cut(TWmfBuilder().Bytes(), 3); }, kShort},
        TCase{"placeable header cut short", [] { return Cut(TWmfBuilder().Bytes(), 20); }, kShort},
        TCase{"metafile header cut short", [] { return Cut(TWmfBuilder().Bytes(), 30); }, kShort},
        TCase{"wrong key", [] { return Patched(TWmfBuilder().Bytes(), 0, 0x9AC6CDD8); },
              Bad("not a placeable or enhanced metafile")},
        TCase{"wrong checksum", [] { return Patched(TWmfBuilder().Bytes(), 20, 0x1234, 2); },
              Bad("placeable checksum wrong")},
        TCase{"zero units per inch", [] { return TWmfBuilder().Box(0, 0, 100, 100, 0).Bytes(); },
              Bad("zero units per inch")},
        TCase{"empty box", [] { return TWmfBuilder().Box(0, 0, 0, 100, 96).Bytes(); },
              Bad("empty box")},
        TCase{"box too large to show",
              [] { return TWmfBuilder().Box(-32000, 0, 32000, 10, 1).Bytes(); },
              Bad("picture too large")},
        TCase{"unknown metafile type", [] { return Patched(TWmfBuilder().Bytes(), 22, 3, 2); },
              Bad("unknown metafile type")},
        TCase{"wrong header length", [] { return Patched(TWmfBuilder().Bytes(), 24, 8, 2); },
              Bad("header size out of range")},
        TCase{"record past the end of the file",
              [] {
                  // The length counts words, so this claims 800 bytes in a file of well under a
                  // hundred.
                  return Patched(WmfWith(kRectangle, {20, 20, 10, 10}), kWmfRecord, 400);
              },
              Bad("record past the end")},
        TCase{"record shorter than its header",
              [] {
                  // A record needs at least three words: two for its length and one for its
                  // function. Accepting less would let a reader step forward by too little, or by
                  // nothing at all when the length is zero.
                  return Patched(WmfWith(kRectangle, {20, 20, 10, 10}), kWmfRecord, 2);
              },
              Bad("record size out of range")},
        TCase{"record shorter than its fields",
              [] {
                  return WmfWith(kRectangle, {20, 20});
              },
              Bad("record shorter than its fields")},
        TCase{"polygon with more points than the record",
              [] {
                  // Three points need six words and only four follow the count.
                  return WmfWith(kPolygon, {3, 0, 0, 10, 0});
              },
              Bad("points past the end of the record")},
        TCase{"polygon with a negative count",
              [] {
                  // The count is a signed 16-bit value. It has to be refused before it is used as
                  // a size, where -1 would turn into an enormous unsigned number.
                  return WmfWith(kPolygon, {-1, 0, 0});
              },
              Bad("negative count")},
        TCase{"polypolygon counts past the record",
              [] {
                  // Two polygons of 3 and 9 points claim twelve points, and three are there. The
                  // counts themselves fit into the record, so it is their sum that has to be
                  // compared with what is left.
                  return WmfWith(kPolyPolygon, {2, 3, 9, 0, 0, 1, 1, 2, 2});
              },
              Bad("points past the end of the record")},
        TCase{"text longer than the record",
              [] {
                  // Nine characters fill five words, and y and x should follow them. After the
                  // count the record has only three words.
                  return WmfWith(kTextOut, {9, 0x6948, 0, 0});
              },
              Bad("record shorter than its fields")},
        TCase{"a Windows metafile without the placeable header",
              [] {
                  // What is left is an ordinary metafile starting with its own header, but the box
                  // and the units per inch were in the part removed, and without them the picture
                  // has no size.
                  const TBytes placeable = TWmfBuilder().Bytes();
                  return TBytes(placeable.begin() + TWmfBuilder::kPlaceableSize, placeable.end());
              },
              Bad("not a placeable or enhanced metafile")},
        // Tolerated, as other readers tolerate them.
        TCase{"stated size a few words off", [] { return Patched(TWmfBuilder().Bytes(), 28, 200); },
              kLoads},
        TCase{"bytes after the end record",
              [] {
                  TBytes bytes = TWmfBuilder().Bytes();
                  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
                  return bytes;
              },
              kLoads},
        TCase{"no end record",
              [] {
                  return TWmfBuilder().Record(kLineTo, {5, 5}).NoEnd().Bytes();
              },
              kLoads},
        TCase{"selection of a deleted or unknown object",
              [] {
                  // Selecting slot 0 after its deletion, and a slot that was never filled, leaves
                  // the load going. This is looser than the enhanced form, where an index past the
                  // table refuses the file.
                  return TWmfBuilder()
                      .Record(kCreatePen, {0, 1, 0, 0xFF, 0})
                      .Record(kDeleteObject, {0})
                      .Record(kSelectObject, {0})
                      .Record(kSelectObject, {500})
                      .Bytes();
              },
              kLoads},
        TCase{"more objects than the table holds",
              [] {
                  // The header promises a single object and the records create two, then select
                  // the second. The stated table size does not refuse the file.
                  return TWmfBuilder()
                      .Objects(1)
                      .Record(kCreatePen, {0, 1, 0, 0, 0})
                      .Record(kCreatePen, {0, 1, 0, 0, 0})
                      .Record(kSelectObject, {1})
                      .Bytes();
              },
              kLoads},
        TCase{"restoring a state never saved", [] { return WmfWith(kRestoreDc, {-5}); }, kLoads},
        TCase{"an image that does not decode",
              [] {
                  TBytes dib = Dib24(2, 1, {0, 0});
                  PutU16(dib, 14, 7);  // no such bit count
                  return TWmfBuilder()
                      .Record(kStretchDib, StretchDibWords(dib, 10, 10, 2, 1, 0, 0))
                      .Bytes();
              },
              kLoads},
        TCase{"an image whose header is cut short",
              [] {
                  // The first field promises a 40-byte header and the data ends after six bytes.
                  // As with the unknown bit count above, an unreadable image does not cost the
                  // user the rest of the picture.
                  const TBytes dib = {40, 0, 0, 0, 2, 0};
                  return TWmfBuilder()
                      .Record(kStretchDib, StretchDibWords(dib, 10, 10, 2, 1, 0, 0))
                      .Bytes();
              },
              kLoads},
        TCase{"an image larger than the reader's budget",
              [] {
                  // The data holds one pixel and the header claims 20000 x 20000, which is 400
                  // million. Unlike an image that merely fails to decode, a claim beyond the
                  // budget refuses the whole file, because a tiny file could otherwise demand a
                  // huge allocation.
                  TBytes dib = Dib24(1, 1, {0});
                  PutU32(dib, 4, 20000);
                  PutU32(dib, 8, 20000);
                  return TWmfBuilder()
                      .Record(kStretchDib, StretchDibWords(dib, 10, 10, 1, 1, 0, 0))
                      .Bytes();
              },
              Bad("images larger than the budget")}),
    [](const auto& info) {
        // googletest accepts only letters, digits and underscores in a test's name and requires
        // names to be unique. Two cases whose names differ only in punctuation or spacing would
        // become the same name.
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for negative values other than EOF, and a
        // plain char may be negative.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The offsets patched here are those of the enhanced header: its length at 4, the signature at 40,
// the file size at 48, the description's length and position at 60 and 64, and the device's
// millimetres at 80. Frames are in hundredths of a millimetre, so 793750 is 312.5 inches, or 30000
// pixels at 96 dpi.
INSTANTIATE_TEST_SUITE_P(
    Emf, MetafileOutcome,
    ::testing::Values(
        TCase{"valid",
              [] {
                  return TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).Bytes();
              },
              kLoads},
        TCase{"header cut short", [] { return Cut(TEmfBuilder().Bytes(), 60); }, kShort},
        TCase{"wrong signature", [] { return Patched(TEmfBuilder().Bytes(), 40, 0x464D4521); },
              Bad("no EMF signature")},
        TCase{"header larger than the file", [] { return Patched(TEmfBuilder().Bytes(), 4, 4000); },
              Bad("header size out of range")},
        TCase{"header length not a multiple of four",
              [] { return Patched(TEmfBuilder().Bytes(), 4, 90); },
              Bad("header size out of range")},
        TCase{"zero-size frame", [] { return TEmfBuilder().Frame(0, 0, 0, 1270).Bytes(); },
              Bad("empty frame")},
        TCase{"upside-down frame", [] { return TEmfBuilder().Frame(0, 1270, 2540, 0).Bytes(); },
              Bad("empty frame")},
        TCase{"30000 x 30000 pixels claimed by a 108-byte file",
              [] { return TEmfBuilder().Frame(0, 0, 793750, 793750).Bytes(); },
              Bad("picture too large")},
        TCase{"frame too large to show",
              [] { return TEmfBuilder().Frame(0, 0, 2000000000, 1270).Bytes(); },
              Bad("picture too large")},
        TCase{"reference device without size", [] { return Patched(TEmfBuilder().Bytes(), 80, 0); },
              Bad("reference device without size")},
        TCase{"description outside the header",
              [] { return Patched(Patched(TEmfBuilder().Bytes(), 60, 4), 64, 88); },
              Bad("description outside the header")},
        TCase{"record past the end of the file",
              [] {
                  // The rectangle's record is 24 bytes long and the end record follows it. A
                  // claimed length of 64 reaches beyond both.
                  return Patched(TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).Bytes(),
                                 kEmfRecord + 4, 64);
              },
              Bad("record past the end")},
        TCase{"record length not a multiple of four",
              [] {
                  // the last record, two bytes longer, ending with the file
                  TBytes bytes = TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).NoEnd().Bytes();
                  bytes.insert(bytes.end(), {0, 0});
                  // 26 bytes is exactly what the file has left, so neither the end of the file nor
                  // a missing field can be the reason for the refusal. Only the multiple-of-four
                  // rule remains.
                  return Patched(bytes, kEmfRecord + 4, 26);
              },
              Bad("record size out of range")},
        TCase{"record shorter than its header",
              [] {
                  // Type and length alone take eight bytes, so a length of four cannot be a whole
                  // record.
                  return Patched(TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).Bytes(),
                                 kEmfRecord + 4, 4);
              },
              Bad("record size out of range")},
        TCase{"record shorter than its fields",
              [] {
                  return TEmfBuilder().Record(kEmrRectangle, {1, 1}).Bytes();
              },
              Bad("record shorter than its fields")},
        TCase{"point count past the record",
              [] {
                  return EmfWith(kEmrPolygon16, Points16({{0, 0}, {5, 5}}, 3));
              },
              Bad("points past the end of the record")},
        TCase{"huge point count", [] { return EmfWith(kEmrPolyline16, Points16({}, 0xFFFFFFFF)); },
              Bad("points past the end of the record")},
        TCase{"polypolygon counts that don't add up",
              [] {
                  // After the bounds come two polygons, a total of 4 points, and the sizes 3 and
                  // 3. Four 16-bit points really follow, so the stated total fits the record and
                  // only the sum of 6 contradicts it.
                  return TEmfBuilder()
                      .Record(kEmrPolyPolygon16, {0, 0, 0, 0, 2, 4, 3, 3, 0, 0, 0, 0})
                      .Bytes();
              },
              Bad("point counts don't add up")},
        TCase{"object index past the table",
              [] {
                  // A table of two has the indices 0 and 1, and 0 stands for the metafile itself.
                  // Index 2 is the first one outside, which makes this the boundary case.
                  return TEmfBuilder().Handles(2).Record(kEmrCreatePen, {2, 0, 1, 0, 0}).Bytes();
              },
              Bad("object index out of range")},
        TCase{"object index of the metafile itself",
              [] {
                  return TEmfBuilder().Record(kEmrCreateBrush, {0, 0, 0, 0}).Bytes();
              },
              Bad("object index out of range")},
        TCase{"selection past the table",
              [] { return TEmfBuilder().Handles(2).Record(kEmrSelectObject, {7}).Bytes(); },
              Bad("object index out of range")},
        TCase{"text longer than the record",
              [] { return EmfWith(kEmrExtTextOutW, Utf16Text(u"Hi", 9)); },
              Bad("record part outside the record")},
        TCase{"image offsets outside the record",
              [] {
                  // The body is valid until its pixel offset, at 48, is pointed far beyond the
                  // record.
                  TBytes body = StretchDiBits(Dib24(1, 1, {0}), 0, 0, 1, 1, 0, 1);
                  PutU32(body, 48, 4000);
                  return EmfWith(kEmrStretchDiBits, body);
              },
              Bad("record part outside the record")},
        // Tolerated, as other readers tolerate them.
        TCase{"stated file size off", [] { return Patched(TEmfBuilder().Bytes(), 48, 12); },
              kLoads},
        TCase{"bytes after the end record",
              [] {
                  TBytes bytes = TEmfBuilder().Bytes();
                  bytes.insert(bytes.end(), 10, 0xAB);
                  return bytes;
              },
              kLoads},
        TCase{"no end record",
              [] {
                  return TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).NoEnd().Bytes();
              },
              kLoads},
        TCase{"unknown records and comments",
              [] {
                  return TEmfBuilder()
                      .Record(500, {1, 2, 3})
                      .Record(kEmrComment, {8, 0x2B464D45, 1, 2})
                      .Bytes();
              },
              kLoads},
        TCase{"selection of an object never created",
              [] {
                  // Handle 3 lies inside the table but is empty, and there is no stock object 99.
                  // Both selections are passed over, whereas an index outside the table is
                  // refused.
                  return TEmfBuilder()
                      .Record(kEmrSelectObject, {3})
                      .Record(kEmrSelectObject, {kStock | 99})
                      .Bytes();
              },
              kLoads},
        TCase{"restoring a state never saved",
              [] { return TEmfBuilder().Record(kEmrRestoreDc, {-3}).Bytes(); }, kLoads},
        TCase{"a placeable Windows metafile read as enhanced: the content decides",
              [] { return TWmfBuilder().Bytes(); }, kLoads}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(MetafileLoad, FailedLoadKeepsThePreviousPicture) {
    TMetafile metafile;
    metafile.LoadFromBytes(TEmfBuilder().Record(kEmrRectangle, {1, 1, 5, 5}).Bytes());
    // The second file passes its placeable header and fails in the one after it, so a loader that
    // stored its results as it went would already have changed something. It is also of the other
    // kind: if it had left a trace, Enhanced() could show it as well as the display list.
    EXPECT_THROW(metafile.LoadFromBytes(Cut(TWmfBuilder().Bytes(), 30)), EReadError);
    EXPECT_TRUE(metafile.Enhanced());
    EXPECT_EQ(Describe(metafile), "96x48\nRectangle (1,1)-(5,5) pen 000000 w1 brush FFFFFF\n");
}

// A drawing is held whole in memory, so its size is bounded: a few hundred thousand shapes or
// four million points, many times the busiest real drawing.
TEST(MetafileLoad, ADrawingTooLargeToHoldIsRefused) {
    const auto rectangles = [](std::size_t count) {
        TWmfBuilder builder;
        for (std::size_t i = 0; i < count; ++i) builder.Record(kRectangle, {20, 20, 10, 10});
        return builder.Bytes();
    };
    // 262144 items load and one more does not, so the limit is tested on both sides. Raising or
    // lowering it by a single item fails one of these lines.
    EXPECT_EQ(Outcome(rectangles(std::size_t{1} << 18)), kLoads);
    EXPECT_EQ(Outcome(rectangles((std::size_t{1} << 18) + 1)),
              Bad("more items than the display list holds"));

    // Braces make this a list with one element, the point count; parentheses would make 32767
    // zeros. The value is the largest count a signed 16-bit field can hold.
    std::vector<std::uint16_t> polygon{32767};
    for (int i = 0; i < 32767; ++i) {
        polygon.push_back(static_cast<std::uint16_t>(i % 100));
        polygon.push_back(static_cast<std::uint16_t>(i % 7));
    }
    TWmfBuilder manyPoints;
    // 130 polygons of 32767 points make 4259710 points. With so few shapes the item limit is far
    // away, so the refusal has to come from the limit on points.
    for (int i = 0; i < 130; ++i) manyPoints.Record(kPolygon, polygon);
    EXPECT_EQ(Outcome(manyPoints.Bytes()), Bad("more points than the display list holds"));
}

// ---- display lists of known drawings

TEST(MetafileDrawing, RedRectangleFillsItsPixelBox) {
    const TBytes emf = TEmfBuilder()
                           .Record(kEmrCreateBrush, {1, 0, 0x0000FF, 0})
                           .Record(kEmrSelectObject, {1})
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrRectangle, {10, 5, 30, 20})
                           .Bytes();
    // The brush colour 0x0000FF is red, since the lowest byte holds the red part. The device's
    // units are pixels here, so the coordinates come out as they went in.
    EXPECT_EQ(Draw(emf), "96x48\nRectangle (10,5)-(30,20) pen none brush 0000FF\n");

    // The same picture as a placeable file: 15 units make a pixel at 1440 units per inch.
    const TBytes wmf = TWmfBuilder()
                           .Record(kCreateBrush, {0, 0x00FF, 0x0000, 0})
                           .Record(kSelectObject, {0})
                           .Record(kCreatePen, {5, 0, 0, 0, 0})
                           .Record(kSelectObject, {1})
                           .Record(kRectangle, {300, 450, 75, 150})
                           .Bytes();
    // The rectangle's fields run bottom, right, top, left. Divided by 15, they give 300 to 20, 450
    // to 30, 75 to 5 and 150 to 10, the same box as above. Objects are numbered from 0 in this
    // form and from 1 in the enhanced one, and pen style 5 is the pen that draws nothing.
    EXPECT_EQ(Draw(wmf), "96x48\nRectangle (10,5)-(30,20) pen none brush 0000FF\n");
}

TEST(MetafileDrawing, WindowFillsThePictureAndViewportScalesWithinTheBox) {
    const TBytes wmf = TWmfBuilder()
                           .Record(kSetWindowOrg, {200, 100})
                           .Record(kSetWindowExt, {100, 200})
                           .Record(kRectangle, {250, 200, 200, 100})
                           // the right half of the box, in the box's units
                           .Record(kSetViewportOrg, {0, 720})
                           .Record(kSetViewportExt, {720, 720})
                           .Record(kMoveTo, {200, 100})
                           .Record(kLineTo, {300, 300})
                           .Record(kLineTo, {200, 300})
                           .Bytes();
    // Values come y first. The window starts at (100,200) and is 200 x 100, so x = 200 lands
    // halfway across at 48 and y = 250 halfway down at 24. The viewport then moves the window into
    // the box's right half: x = 100 maps to 720 units, or 48 pixels, and x = 300 to 1440, or 96.
    // The move and two lines come out as a single polyline.
    EXPECT_EQ(Draw(wmf),
              "96x48\n"
              "Rectangle (0,0)-(48,24) pen 000000 w1 brush FFFFFF\n"
              "Polyline (48,0) (96,48) (96,0) pen 000000 w1\n");
}

TEST(MetafileDrawing, MapModesAndWorldTransform) {
    // A transform's entries are floats in a record of 32-bit integers, so their bit patterns are
    // passed on. Converting the number itself would store 1 as the integer 1, which reads back as
    // a tiny fraction.
    const auto f = [](float v) {
        return static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v));
    };
    const TBytes emf =
        TEmfBuilder()
            .Record(kEmrSetMapMode, {8})
            .Record(kEmrSetWindowExt, {200, 200})
            .Record(kEmrSetViewportExt, {100, 100})
            .Record(kEmrSetWorldTransform, {f(1), f(0), f(0), f(1), f(20), f(10)})
            .Record(kEmrCreatePen, {1, 0, 4, 0, 0x00FF00})
            .Record(kEmrSelectObject, {1})
            .Record(kEmrPolyline16, Points16({{0, 0}, {40, 0}}, 2))
            .Record(kEmrSetWorldTransform, {f(0), f(1), f(-1), f(0), f(0), f(0)})  // a quarter turn
            .Record(kEmrRectangle, {0, 0, 20, 40})
            .Record(kEmrSetWorldTransform, {f(1), f(0), f(0), f(1), f(0), f(0)})
            .Record(kEmrSetMapMode, {2})  // tenths of a millimetre, y up
            .Record(kEmrSelectObject, {kNullPen})
            .Record(kEmrEllipse, {0, 0, 254, -127})
            .Bytes();
    // The transform applies first, then the window is halved: (40,0) moves to (60,10) and lands on
    // (30,5), and the pen's 4 units become 2. The quarter turn sends (20,40) to (-40,20), then
    // (-20,10); a turned rectangle is stored as a polygon of its corners. In map mode 2, 254
    // tenths of a millimetre are one inch, 96 pixels, and negative y runs down the picture.
    EXPECT_EQ(Draw(emf),
              "96x48\n"
              "Polyline (10,5) (30,5) pen 00FF00 w2\n"
              "Polygon (0,0) (0,10) (-20,10) (-20,0) pen 00FF00 w2 brush FFFFFF\n"
              "Ellipse (0,0)-(96,48) pen none brush FFFFFF\n");
}

TEST(MetafileDrawing, ClippingBoxesIntersectAndFollowTheSavedState) {
    const TBytes emf = TEmfBuilder()
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrIntersectClipRect, {0, 0, 50, 20})
                           .Record(kEmrSaveDc, {})
                           .Record(kEmrIntersectClipRect, {10, 10, 90, 40})
                           .Record(kEmrRectangle, {0, 0, 5, 5})
                           .Record(kEmrIntersectClipRect, {60, 0, 70, 5})  // nothing left
                           .Record(kEmrRectangle, {0, 0, 5, 5})
                           .Record(kEmrRestoreDc, {-1})
                           .Record(kEmrRectangle, {0, 0, 5, 5})
                           .Record(kEmrExtSelectClipRgn, {0, 5})  // no region: no clipping
                           .Record(kEmrRectangle, {0, 0, 5, 5})
                           .Bytes();
    // The second box cuts the first to (10,10)-(50,20). The third shares nothing with that, and
    // the result collapses to a box without area at (60,10). It must stay marked as clipped:
    // dropping it would draw the shape in full. Restoring brings back the box in force at the
    // save.
    EXPECT_EQ(Draw(emf),
              "96x48\n"
              "Rectangle (0,0)-(5,5) pen none brush FFFFFF clip (10,10)-(50,20)\n"
              "Rectangle (0,0)-(5,5) pen none brush FFFFFF clip (60,10)-(60,10)\n"
              "Rectangle (0,0)-(5,5) pen none brush FFFFFF clip (0,0)-(50,20)\n"
              "Rectangle (0,0)-(5,5) pen none brush FFFFFF\n");
}

TEST(MetafileDrawing, PolygonsKeepContoursAndFillRule) {
    const TBytes wmf =
        TWmfBuilder()
            .Record(kSetPolyFillMode, {2})
            .Record(kPolyPolygon, {2, 3, 3, 0, 0, 150, 0, 0, 150, 300, 300, 450, 300, 300, 450})
            .Bytes();
    // Fifteen units make a pixel, so 150, 300 and 450 become 10, 20 and 30. Fill mode 2 is the
    // winding rule, and both contours stay in one item because the rule decides how they fill
    // together.
    EXPECT_EQ(Draw(wmf),
              "96x48\nPolygon [3,3] (0,0) (10,0) (0,10) (20,20) (30,20) (20,30) "
              "pen 000000 w1 brush FFFFFF winding\n");

    // A path of a line and a Bezier, closed and filled.
    const TBytes emf =
        TEmfBuilder()
            .Record(kEmrBeginPath, {})
            .Record(kEmrMoveTo, {0, 0})
            .Record(kEmrLineTo, {32, 0})
            .Record(kEmrCloseFigure, {})
            .Record(kEmrEndPath, {})
            .Record(kEmrFillPath, {0, 0, 0, 0})
            .Record(kEmrPolyBezier16, Points16({{0, 0}, {0, 16}, {32, 16}, {32, 0}}, 4))
            .Bytes();
    TMetafile metafile;
    metafile.LoadFromBytes(emf);
    const auto& items = metafile.DisplayList().items;
    // The filled path is the first item and the Bezier, which comes after it in a record of its
    // own, the second. Closing the figure adds no point, so the path keeps two, and filling alone
    // gives it no pen.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].shape, TMetaShape::Polygon);
    EXPECT_FALSE(items[0].pen.visible);
    EXPECT_EQ(items[0].points.size(), 2u);
    ASSERT_EQ(items[1].points.size(), 17u);  // the curve, flattened
    // Sixteen segments make 17 points, so index 8 is the curve's middle. There x is (0 + 3*0 +
    // 3*32 + 32) / 8 = 16 and y is (0 + 3*16 + 3*16 + 0) / 8 = 12.
    EXPECT_EQ(Point(items[1].points[8]), "(16,12)");
    EXPECT_EQ(Point(items[1].points[16]), "(32,0)");
}

TEST(MetafileDrawing, TextInItsCodePageColourAndSize) {
    const TBytes wmf = TWmfBuilder()
                           .Record(kCreateFont, {-300, 0, 0, 0, 400, 0, 0, 0, 0, 0})
                           .Record(kSelectObject, {0})
                           .Record(kSetTextColour, {0x00FF, 0})
                           .Record(kSetTextAlign, {24})  // the baseline
                           .Record(kTextOut, {3, 0x6948, 0x00E9, 150, 300})
                           // Shift-JIS: no table here, one replacement per character
                           .Record(kCreateFont, {-300, 0, 0, 0, 400, 0, 0x8000, 0, 0, 0})
                           .Record(kSelectObject, {1})
                           .Record(kSetTextAlign, {6})  // centred
                           .Record(kExtTextOut, {0, 0, 3, 0, 0xA082, 0x0041})
                           .Bytes();
    const TBytes emf =
        TEmfBuilder().Record(kEmrExtTextOutW, Utf16Text(u"日本\U0001F600", 4)).Bytes();
    // A font height of -300 units is 20 pixels. The text words hold two characters each, low byte
    // first, so 0x6948 is "Hi", and 0x00E9 supplies the third character with a filler byte. In the
    // second text the bytes 82 A0 form one Shift-JIS character, so three bytes give one
    // replacement and an A, not two replacements.
    EXPECT_EQ(Draw(wmf),
              "96x48\n"
              "Text (20,10) 20px 0000FF anchor 01 'Hi\u00e9'\n"
              "Text (0,0) 20px 0000FF anchor 10 '\uFFFDA'\n");
    // The count of 4 is in UTF-16 units: two for the first two characters and two for the
    // surrogate pair. The display list holds the text as UTF-8.
    EXPECT_EQ(Draw(emf), "96x48\nText (10,12) 12px 000000 anchor 00 '日本\U0001F600'\n");
}

TEST(MetafileDrawing, TextAdvancesPlaceEachCharacter) {
    const TBytes wmf = TWmfBuilder()
                           .Record(kExtTextOut, {0, 0, 3, 0, 0x2041, 0x0042, 15, 30, 15})  // "A B"
                           .Record(kSetTextAlign, {6})                           // centred
                           .Record(kExtTextOut, {0, 300, 2, 0, 0x4241, 30, 45})  // "AB"
                           .Bytes();
    // Advances of 15, 30 and 15 units are 1, 2 and 1 pixels, so B starts at 3; the space moves it
    // along without an item of its own. The centred pair is 2 + 3 = 5 pixels wide and starts at 20
    // - 2.5 = 17.5. Once each character has its own place, it is anchored at the left, hence 00.
    EXPECT_EQ(Draw(wmf),
              "96x48\n"
              "Text (0,0) 12px 000000 anchor 00 'A'\n"
              "Text (3,0) 12px 000000 anchor 00 'B'\n"
              "Text (17.5,0) 12px 000000 anchor 00 'A'\n"
              "Text (19.5,0) 12px 000000 anchor 00 'B'\n");
    // A surrogate pair takes the advances of both its units.
    const TBytes emf =
        TEmfBuilder().Record(kEmrExtTextOutW, Utf16Text(u"\U0001F600x", 3, {4, 5, 6})).Bytes();
    // The pair's advances 4 and 5 add up to 9, so the x after it stands at 10 + 9 = 19. Taking one
    // advance per character would put it at 14.
    EXPECT_EQ(Draw(emf),
              "96x48\n"
              "Text (10,12) 12px 000000 anchor 00 '\U0001F600'\n"
              "Text (19,12) 12px 000000 anchor 00 'x'\n");
}

TEST(MetafileDrawing, PenDashesBrushHatchesAndFontAttributes) {
    const TBytes wmf = TWmfBuilder()
                           .Record(kCreatePen, {1, 0, 0, 0x00FF, 0})      // PS_DASH
                           .Record(kCreateBrush, {2, 0xFF00, 0x0000, 4})  // HS_CROSS
                           // height, width, escapement, orientation, weight, italic and
                           // underline, strike-out and character set, precisions, 'Arial'
                           .Record(kCreateFont, {-300, 0, 900, 0, 700, 0x0101, 0x0001, 0, 0, 0x7241,
                                                 0x6169, 0x006C})
                           .Record(kSelectObject, {0})
                           .Record(kSelectObject, {1})
                           .Record(kSelectObject, {2})
                           .Record(kRectangle, {300, 450, 75, 150})
                           .Record(kTextOut, {1, 0x0041, 0, 0})
                           .Bytes();
    // Numbers printed for dashes and hatches are the display list's own: the cross hatch is 4 in
    // the record and 5 here. The angle is stored in tenths of a degree, 900 for 90. A pen of width
    // 0 still draws one pixel wide.
    EXPECT_EQ(Draw(wmf),
              "96x48\n"
              "Rectangle (10,5)-(30,20) pen 0000FF w1 dash 1 brush 00FF00 hatch 5\n"
              "Text (0,0) 20px 000000 anchor 00 'A' face 'Arial' weight 700 italic underline "
              "strike angle 90\n");

    const TBytes emf = TEmfBuilder()
                           .Record(kEmrExtCreatePen, {1, 0, 0, 0, 0, 0x00010002, 3, 2, 0xFF, 3})
                           .Record(kEmrSelectObject, {1})
                           .Record(kEmrPolyline16, Points16({{0, 0}, {9, 0}}, 2))
                           .Bytes();
    // The low digit of the style picks the dash and 0x00010000 makes the pen geometric. Its brush
    // fields ask for a hatch, of which only the colour reaches the item. The record ends before
    // the field for the number of dashes, and the pen is still read.
    EXPECT_EQ(Draw(emf), "96x48\nPolyline (0,0) (9,0) pen 0000FF w3 dash 2\n");
}

// Wide pens end, join and dash as their styles say; one-pixel pens end and join round.
TEST(MetafileDrawing, PensEndJoinAndDashAsTheirRecordsSay) {
    constexpr std::int64_t kGeometric = 0x00010000, kUserStyle = 7, kSquareCap = 0x100,
                           kFlatCap = 0x200, kBevelJoin = 0x1000, kMiterJoin = 0x2000;
    const auto line = [](std::uint32_t type, std::initializer_list<std::int64_t> pen) {
        return Draw(TEmfBuilder()
                        .Record(type, pen)
                        .Record(kEmrSelectObject, {1})
                        .Record(kEmrPolyline16, Points16({{0, 0}, {9, 0}}, 2))
                        .Bytes());
    };
    const auto extPen = [](std::int64_t style, std::int64_t width,
                           std::initializer_list<std::int64_t> lengths) {
        // The dash count closes the fixed fields and the lengths follow it. Deriving it from the
        // list keeps the two in agreement.
        std::vector<std::int64_t> fields = {
            1, 0, 0, 0, 0, style, width, 0, 0xFF, 0, static_cast<std::int64_t>(lengths.size())};
        fields.insert(fields.end(), lengths);
        TBytes body;
        // The number of fields is known only at run time, so the body is filled value by value
        // instead of through a braced list.
        for (const std::int64_t v : fields) {
            body.resize(body.size() + 4);
            PutU32(body, body.size() - 4, static_cast<std::uint32_t>(v));
        }
        return Draw(TEmfBuilder()
                        .Record(kEmrExtCreatePen, body)
                        .Record(kEmrSelectObject, {1})
                        .Record(kEmrPolyline16, Points16({{0, 0}, {9, 0}}, 2))
                        .Bytes());
    };
    const std::string head = "96x48\nPolyline (0,0) (9,0) pen 0000FF ";
    const struct {
        const char* name;
        std::string drawn, expected;
    } cases[] = {
        {"flat ends, mitred corners and the writer's dashes (an odd count repeats)",
         extPen(kGeometric | kUserStyle | kFlatCap | kMiterJoin, 4, {6, 2, 4}),
         "w4 dash 5 cap 2 join 2 pattern 6 2 4 6 2 4"},
        {"square ends and bevelled corners", extPen(kGeometric | kSquareCap | kBevelJoin, 3, {}),
         "w3 cap 1 join 1"},
        {"a one-pixel pen's dashes in the device's pixels, its ends round",
         extPen(kUserStyle | kFlatCap, 1, {3, 1}), "w1 dash 5 pattern 3 1"},
        {"dashes adding up to less than a pixel draw solid",
         extPen(kGeometric | kUserStyle, 2, {0, 0}), "w2"},
        {"more dashes than a device takes draw solid",
         extPen(kGeometric | kUserStyle, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         "w2"},
        {"a plain pen's style", line(kEmrCreatePen, {1, kFlatCap | kMiterJoin, 5, 0, 0xFF}),
         "w5 cap 2 join 2"},
        {"a plain one-pixel pen ends round", line(kEmrCreatePen, {1, kFlatCap, 0, 0, 0xFF}), "w1"},
    };
    // The files are drawn while the table is being filled, so here only strings are compared, and
    // a mismatch is reported with its case's name. An odd pattern 6 2 4 is written out twice,
    // since dashes and gaps have to alternate evenly when it repeats. Round caps and joins print
    // nothing, which is how the one-pixel cases show that the flat cap was ignored.
    for (const auto& c : cases) EXPECT_EQ(c.drawn, head + c.expected + "\n") << c.name;

    const TBytes wmf = TWmfBuilder()
                           .Record(kCreatePen, {0x1100, 45, 0, 0x00FF, 0})  // square, bevel
                           .Record(kSelectObject, {0})
                           .Record(kMoveTo, {0, 0})
                           .Record(kLineTo, {0, 150})
                           .Bytes();
    // 0x1100 combines the square cap 0x100 with the bevel join 0x1000. The width of 45 units is 3
    // pixels and x = 150 is 10.
    EXPECT_EQ(Draw(wmf), "96x48\nPolyline (0,0) (10,0) pen 0000FF w3 cap 1 join 1\n");
}

TEST(MetafileDrawing, ArcsRunCounterclockwiseUnlessToldOtherwise) {
    // A circle of radius 10 about (10,10), from 3 o'clock to 12 o'clock.
    const auto items = [](const TBytes& bytes) {
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        // The return type is deduced as a plain value, so the items are copied and outlive the
        // local metafile.
        return metafile.DisplayList().items;
    };
    const auto arc = items(TEmfBuilder().Record(kEmrArc, {0, 0, 20, 20, 20, 10, 10, 0}).Bytes());
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0].shape, TMetaShape::Polyline);
    ASSERT_EQ(arc[0].points.size(), 17u);  // a quarter of the ellipse's 64 segments
    EXPECT_EQ(Point(arc[0].points.front()), "(20,10)");
    // Index 8 is the middle of the quarter, at 45 degrees: x = 10 + 10 * 0.70711 and y = 10 - 10 *
    // 0.70711. The minus sign is what makes the arc run over the top, as y grows downwards.
    EXPECT_EQ(Point(arc[0].points[8]), "(17.0711,2.92893)");
    EXPECT_EQ(Point(arc[0].points.back()), "(10,0)");

    const auto clockwise = items(TEmfBuilder()
                                     .Record(kEmrSetArcDirection, {2})
                                     .Record(kEmrArc, {0, 0, 20, 20, 20, 10, 10, 0})
                                     .Bytes());
    // The same end points taken the other way round cover three quarters: 48 segments and 49
    // points. Index 16 is one quarter along.
    ASSERT_EQ(clockwise[0].points.size(), 49u);
    EXPECT_EQ(Point(clockwise[0].points[16]), "(10,20)");  // through 6 o'clock

    // The same pie in both forms (15 units a pixel in the placeable one): closed at the centre.
    const auto emfPie = items(TEmfBuilder().Record(kEmrPie, {0, 0, 20, 20, 20, 10, 10, 0}).Bytes());
    // The fields are stored last argument first: end (150,0), start (300,150), then bottom, right,
    // top and left of the box. Divided by 15 they are the enhanced record's numbers.
    const auto wmfPie =
        items(TWmfBuilder().Record(kMetaPie, {0, 150, 150, 300, 300, 300, 0, 0}).Bytes());
    for (const auto& pie : {emfPie, wmfPie}) {
        ASSERT_EQ(pie.size(), 1u);
        EXPECT_EQ(pie[0].shape, TMetaShape::Polygon);
        // The 17 points of the quarter arc plus the centre, which comes last. The polygon closes
        // itself from there to the first point.
        ASSERT_EQ(pie[0].points.size(), 18u);
        EXPECT_EQ(Point(pie[0].points.back()), "(10,10)");
    }
}

TEST(MetafileDrawing, ImagesScaledIntoTheirBoxMirroredAndCut) {
    const TBytes dib = Dib24(2, 1, {0x0000FF, 0xFF0000});  // red, blue
    const TBytes wmf =
        TWmfBuilder().Record(kStretchDib, StretchDibWords(dib, 720, 360, 2, 1, 0, 0)).Bytes();
    // The box of 720 x 360 units is 48 x 24 pixels. The image keeps its own 2 x 1 pixels; the item
    // holds the box to scale into, not enlarged pixels.
    EXPECT_EQ(Draw(wmf), "96x48\nImage (0,0)-(48,24) 2x1 FFFF0000 FF0000FF\n");

    const TBytes mirrored =
        TEmfBuilder().Record(kEmrStretchDiBits, StretchDiBits(dib, 40, 0, -40, 20, 0, 2)).Bytes();
    // A width of -40 from x = 40 covers 0 to 40 drawn backwards. The item has its corners in
    // ascending order and the mirroring is carried out on the pixels, so blue now comes first.
    EXPECT_EQ(Draw(mirrored), "96x48\nImage (0,0)-(40,20) 2x1 FF0000FF FFFF0000\n");

    const TBytes cut =
        TEmfBuilder().Record(kEmrStretchDiBits, StretchDiBits(dib, 0, 0, 8, 8, 1, 1)).Bytes();
    EXPECT_EQ(Draw(cut), "96x48\nImage (0,0)-(8,8) 1x1 FF0000FF\n");

    // A transparent blit keys out its colour; an alpha blend applies its constant alpha.
    const TBytes keyed = TEmfBuilder().Record(116, StretchBlt(dib, 4, 2, 0x0000FF)).Bytes();
    // The raster operation field holds the colour to leave out here. Red matches and becomes
    // wholly transparent, colour included; blue is untouched.
    EXPECT_EQ(Draw(keyed), "96x48\nImage (0,0)-(4,2) 2x1 00000000 FF0000FF\n");
    const TBytes blended = TEmfBuilder().Record(114, StretchBlt(dib, 4, 2, 0x00800000)).Bytes();
    // The constant alpha sits in the third byte of the same field: 0x80. It replaces full opacity
    // while the colour bytes stay at FF, so the pixels are not premultiplied.
    EXPECT_EQ(Draw(blended), "96x48\nImage (0,0)-(4,2) 2x1 80FF0000 800000FF\n");
}

TEST(MetafileDrawing, EmfImagePixelsStartWhereTheRecordSaysNotWhereThePaletteEnds) {
    // A 24-bpp DIB whose header part the writer sized as a whole BITMAPINFO: one colour entry
    // that the header does not count lies between the header and the pixels.
    const TBytes dib = Dib24(2, 1, {0x0000FF, 0xFF0000});  // red, blue
    TBytes body = StretchDiBits(dib, 0, 0, 8, 8, 0, 2);
    // Four bytes go in right behind the 40-byte header, pushing the pixels from 120 to 124. Their
    // value matters: a reader that ignored the stated offset would start with these bytes and show
    // a colour that is neither red nor blue.
    body.insert(body.begin() + 72 + 40, 4, 0xAB);
    PutU32(body, 44, 44);   // the header part's size
    PutU32(body, 48, 124);  // the pixels' offset
    EXPECT_EQ(Draw(TEmfBuilder().Record(kEmrStretchDiBits, body).Bytes()),
              "96x48\nImage (0,0)-(8,8) 2x1 FFFF0000 FF0000FF\n");
}

TEST(MetafileDrawing, AnEmfFrameThatMissesTheDrawingMovesOverIt) {
    const auto withBounds = [](std::int32_t left, std::int32_t top) {
        TBytes bytes = TEmfBuilder()
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrRectangle, {10, -40, 30, -30})
                           .Bytes();
        // The header's bounds are at 8, 12, 16 and 20 for left, top, right and bottom. Both edges
        // count as drawn on, so top + 47 spans 48 rows, the picture's full height.
        PutU32(bytes, 8, static_cast<std::uint32_t>(left));
        PutU32(bytes, 12, static_cast<std::uint32_t>(top));
        PutU32(bytes, 20, static_cast<std::uint32_t>(top + 47));
        return bytes;
    };
    // Everything drawn lies above the frame: the frame moves up onto it.
    EXPECT_EQ(Draw(withBounds(0, -48)), "96x48\nRectangle (10,8)-(30,18) pen none brush FFFFFF\n");
    // A frame the drawing covers stays where it is, whatever lies beyond it.
    EXPECT_EQ(Draw(withBounds(-2000, -10)),
              "96x48\nRectangle (10,-40)-(30,-30) pen none brush FFFFFF\n");
}

TEST(MetafileDrawing, AFrameAtTheSmallestCoordinatesStillMapsFinitely) {
    // The smallest 32-bit value makes the frame's position as large as it can be. The size must
    // still come out as 2540 x 1270, so the frame's edges have to be subtracted without
    // overflowing.
    constexpr std::int32_t kMin = INT32_MIN;
    TBytes bytes = TEmfBuilder()
                       .Frame(kMin, kMin, kMin + 2540, kMin + 1270)
                       .Record(kEmrSelectObject, {kNullPen})
                       .Record(kEmrRectangle, {0, 0, 5, 5})
                       .Bytes();
    PutU32(bytes, 16, static_cast<std::uint32_t>(-1));  // nothing drawn: the frame stays
    PutU32(bytes, 20, static_cast<std::uint32_t>(-1));
    // The frame's corner is some 81 million pixels away from the drawing. The expected coordinates
    // show that such a distance is held at one million, which keeps the numbers finite and usable
    // for a painter.
    EXPECT_EQ(Draw(bytes), "96x48\nRectangle (1e+06,1e+06)-(1e+06,1e+06) pen none brush FFFFFF\n");
}

TEST(MetafileDrawing, PictureSizeAtNinetySixDpi) {
    // 1 inch by half an inch in either form, whatever the units.
    const TBytes wmf = TWmfBuilder().Box(-100, 50, 500, 350, 600).Bytes();
    // The frame's own origin of 1000 must not enter the size: 2540 hundredths of a millimetre are
    // one inch, 96 pixels. The placeable box does the same with a negative left edge, 600 units at
    // 600 to the inch.
    const TBytes emf = TEmfBuilder().Frame(1000, 1000, 1000 + 2540, 1000 + 1270).Bytes();
    TMetafile a, b;
    a.LoadFromBytes(wmf);
    b.LoadFromBytes(emf);
    EXPECT_EQ(a.Width(), 96);
    EXPECT_EQ(a.Height(), 48);
    EXPECT_FALSE(a.Enhanced());
    EXPECT_EQ(b.Width(), 96);
    EXPECT_EQ(b.Height(), 48);
    EXPECT_TRUE(b.Enhanced());
}

// ---- rules that a change would otherwise slip past

// The reference device's size comes from its micrometres when the header has them: the whole
// millimetres beside them are rounded (here 6 for 6.75), which would draw 11% short.
TEST(MetafileDrawing, EmfDeviceSizeFromMicrometresWhenGiven) {
    // The builder is taken by value because the chain below changes it, while the table's entries
    // are reached through a const reference.
    const auto drawn = [](TEmfBuilder builder) {
        return Draw(builder.Frame(0, 0, 675, 675)
                        .Device(675, 675, 6, 6)
                        .Record(kEmrSelectObject, {kNullPen})
                        .Record(kEmrRectangle, {0, 0, 675, 675})
                        .Bytes());
    };
    const struct {
        const char* name;
        TEmfBuilder builder;
        std::string expected;
    } cases[] = {
        {"micrometres", TEmfBuilder().Micrometres(6750, 6750),
         "26x26\nRectangle (0,0)-(26,26) pen none brush FFFFFF\n"},
        {"millimetres only", TEmfBuilder(),
         "26x26\nRectangle (0,0)-(23.1111,23.1111) pen none brush FFFFFF\n"},
        {"zero micrometres: the millimetres", TEmfBuilder().Micrometres(0, 6750),
         "26x26\nRectangle (0,0)-(23.1111,23.1111) pen none brush FFFFFF\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is 6.75 mm, 25.5 pixels at 96 dpi and so 26. If 675 device pixels measure 6750
        // micrometres, the box fills the frame. If they measure 6 mm, it reaches 6 / 6.75 of 26,
        // which is 23.1111. One zero among the micrometres is enough to fall back to the
        // millimetres.
        EXPECT_EQ(drawn(c.builder), c.expected);
    }
    // A description where the extensions would be: the header has none.
    TBytes described = TEmfBuilder()
                           .Frame(0, 0, 675, 675)
                           .Device(675, 675, 6, 6)
                           .Micrometres(6750, 6750)
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrRectangle, {0, 0, 675, 675})
                           .Bytes();
    PutU32(described, 60, 10);  // ten characters
    // Ten characters of two bytes from 88 on reach to 108 and so cover the place of the
    // micrometres at 100. Those bytes belong to the description now, even though the builder wrote
    // plausible sizes there.
    PutU32(described, 64, 88);  // right after the fixed header
    EXPECT_EQ(Draw(described), "26x26\nRectangle (0,0)-(23.1111,23.1111) pen none brush FFFFFF\n");
}

// The frame moves over the drawing only when the drawn bounds cover less than half of it.
TEST(MetafileDrawing, EmfFrameMovesWhenLessThanHalfOfItIsDrawnOn) {
    const auto topOfBoxDrawnAt = [](std::int32_t boundsTop) {
        TBytes bytes = TEmfBuilder()
                           .Record(kEmrSelectObject, {kNullPen})
                           .Record(kEmrRectangle, {0, boundsTop, 95, boundsTop + 47})
                           .Bytes();
        PutU32(bytes, 12, static_cast<std::uint32_t>(boundsTop));  // bounds: the box, inclusive
        PutU32(bytes, 20, static_cast<std::uint32_t>(boundsTop + 47));
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        // Reading the first item through at() makes an empty display list fail the test with an
        // exception instead of reading past the end.
        return metafile.DisplayList().items.at(0).points[0].y;
    };
    const struct {
        std::int32_t boundsTop;
        double drawnAt;
    } cases[] = {
        {23, 23},  // 25 of 48 rows covered
        {24, 24},  // exactly half: the frame stays
        {25, 0},   // 23 of 48: the frame moves down onto the drawing
        {-25, 0},  // likewise above it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boundsTop);
        // For a top of 25 the bounds are rows 25 to 72, of which 25 to 47, 23 rows, lie in the
        // frame. Moving puts the box's top at 0, staying leaves it at 25, so the tolerance of 0.05
        // cannot confuse the two.
        EXPECT_NEAR(topOfBoxDrawnAt(c.boundsTop), c.drawnAt, 0.05);
    }
}

// A blit's source y counts from the bottom row of a bottom-up DIB and from the top row of a
// top-down one.
TEST(MetafileDrawing, BlitSourceRowsCountAsTheDibIsStored) {
    const TBytes bottomUp = Dib24(1, 2, {0x0000FF, 0xFF0000});  // red above blue
    TBytes topDown = bottomUp;
    // A negative height marks the rows as stored from the top down. The stored bytes stay the
    // same, so the row stored first, the blue one, changes from the bottom of the picture to its
    // top.
    PutU32(topDown, 8, static_cast<std::uint32_t>(-2));  // the same rows, now blue above red
    const auto cut = [](const TBytes& dib, std::uint32_t srcY) {
        TBytes body = StretchDiBits(dib, 0, 0, 4, 4, 0, 1);
        // With a source height of one row, this picks exactly one of the two. In the cases below,
        // row 0 is blue and row 1 red for both forms: the number counts rows in the order they are
        // stored.
        PutU32(body, 28, srcY);
        return Draw(TEmfBuilder().Record(kEmrStretchDiBits, body).Bytes());
    };
    const struct {
        const char* name;
        const TBytes& dib;
        std::uint32_t srcY;
        const char* pixel;
    } cases[] = {
        {"bottom-up, row 0: the bottom", bottomUp, 0, "FF0000FF"},
        {"bottom-up, row 1: the top", bottomUp, 1, "FFFF0000"},
        {"top-down, row 0: the top", topDown, 0, "FF0000FF"},
        {"top-down, row 1: the bottom", topDown, 1, "FFFF0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cut(c.dib, c.srcY),
                  "96x48\nImage (0,0)-(4,4) 1x1 " + std::string(c.pixel) + "\n");
    }
}

// ExtTextOut's rectangle is there when the clipping or opaquing flag is set and the record is as
// long as the rectangle, the string and possibly its advances make it; otherwise the string
// starts right after the options.
TEST(MetafileDrawing, WmfTextRectangleIsReadOnlyWhenTheRecordHoldsIt) {
    constexpr std::int32_t kClipped = 4, kOpaque = 2;
    // Two characters in a word, low byte first: 0x4241 is "AB".
    const std::int32_t kAB = 0x4241, kCD = 0x4443;
    const struct {
        const char* name;
        std::initializer_list<std::int32_t> words;
        std::string text;
    } cases[] = {
        {"clipped, with the rectangle", {0, 0, 2, kClipped, 1, 2, 3, 4, kAB}, "'AB'"},
        {"opaque, with the rectangle and advances",
         {0, 0, 2, kOpaque, 1, 2, 3, 4, kAB, 15, 15},
         "'A'\nText (1,0) 12px 000000 anchor 00 'B'"},
        {"clipped, without the rectangle", {0, 0, 4, kClipped, kAB, kCD}, "'ABCD'"},
        {"clipped, without the rectangle, with advances",
         {0, 0, 2, kClipped, kAB, 15, 15},
         "'A'\nText (1,0) 12px 000000 anchor 00 'B'"},
        {"no flag: what follows is the string", {0, 0, 4, 0, kAB, kCD, kAB, kCD}, "'ABCD'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Length settles what the flag leaves open. Clipped with count 2 and three words left
        // cannot hold a four-word rectangle, a word of text and two advances, so the words are
        // text and advances: 15 units put B at 1. In the case without a flag, four advances would
        // be needed and two words are left, so they are ignored and the text stays whole. Expected
        // text with two items contains the line break between them.
        EXPECT_EQ(Draw(TWmfBuilder().Record(kExtTextOut, c.words).Bytes()),
                  "96x48\nText (0,0) 12px 000000 anchor 00 " + c.text + "\n");
    }
}

// Text alignment: a mask for each direction, then the value within it.
TEST(MetafileDrawing, TextAlignmentPlacesTheAnchor) {
    const struct {
        // The horizontal value is taken under the mask 6 and the vertical one under 24. Single
        // bits would mislead: centre, 6, contains right, 2, and baseline, 24, contains bottom, 8.
        // In the anchor digits centre and baseline are 1, right and bottom 2.
        std::int32_t align;
        const char* anchor;  // x (left, centre, right), y (top, baseline, bottom)
    } cases[] = {
        {0, "00"}, {2, "20"}, {6, "10"}, {8, "02"}, {24, "01"}, {6 | 8, "12"}, {2 | 24, "21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        const TBytes wmf = TWmfBuilder()
                               .Record(kSetTextAlign, {c.align})
                               .Record(kTextOut, {1, 0x0041, 0, 0})
                               .Bytes();
        EXPECT_EQ(Draw(wmf),
                  "96x48\nText (0,0) 12px 000000 anchor " + std::string(c.anchor) + " 'A'\n");
    }
}

}  // namespace
