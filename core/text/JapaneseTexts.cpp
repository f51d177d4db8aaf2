/*
 * Words a failure in Japanese by looking its id up in one table shared by both public functions,
 * which differ only in whether they accept entries that aren't the window's own.
 */
#include "core/text/JapaneseTexts.h"

#include <string_view>

namespace {

struct TJapaneseText {
    TMessage id;
    std::string_view text;
    bool window;  // one of the window's own texts; the others are the studio's
};

// Each %s is filled from the failure's arguments, so a text has to suit the arguments its id is
// raised with.
constexpr TJapaneseText kJapaneseTexts[] = {
    {TMessage::UnknownExtension, "拡張子 .%s の画像形式は処理できません", true},
    {TMessage::FileOpen, "ファイル %s は開けません", true},
    {TMessage::StreamRead, "ストリームからの読み込みエラー", true},
    {TMessage::BadBitmap, "ビットマップイメージが不正です", true},
    {TMessage::BadIcon, "アイコンイメージが不正です", true},
    {TMessage::BadMetafile, "メタファイルが不正です", true},
    {TMessage::CanvasNeedsBitmap, "ビットマップを持っている時のみイメージの変更が可能です", true},
    {TMessage::FileCreate, "ファイル %s を作成できません", true},
    {TMessage::FileWrite, "ファイル %s に書き込めません", true},
    {TMessage::NoExtension, "ファイル %s には拡張子がありません", false},
    {TMessage::BadPng, "PNG イメージが不正です", false},
    {TMessage::BadJpeg, "JPEG イメージが不正です", false},
    {TMessage::BadGif, "GIF イメージが不正です", false},
    {TMessage::OutOfMemory, "メモリが足りません", false},
    {TMessage::MemoryFileTooLarge, "512 MiB を超えるファイルはメモリファイルとして読めません",
     false},
};

std::string TextOf(const Exception& failure, bool windowOnly) {
    // With windowOnly, an entry marked false is passed over: BadPng gets its Japanese text through
    // JapaneseText but what() through WindowText.
    for (const TJapaneseText& known : kJapaneseTexts)
        if (known.id == failure.Id() && (known.window || !windowOnly))
            return FormatMessage(known.text, failure.Arguments());
    return failure.what();
}

}  // namespace

std::string WindowText(const Exception& failure) { return TextOf(failure, true); }

std::string JapaneseText(const Exception& failure) { return TextOf(failure, false); }
