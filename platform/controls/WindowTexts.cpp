/*
 * Turns a failure into the text a window shows. The failure's id is looked up in a fixed table; a
 * hit has the failure's arguments formatted into its text, and a miss falls back to what().
 */
#include "platform/controls/WindowTexts.h"

#include <string_view>

namespace {

struct TWindowText {
    TMessage id;
    std::string_view text;
};

constexpr TWindowText kWindowTexts[] = {
    {TMessage::UnknownExtension, "拡張子 .%s の画像形式は処理できません"},
    {TMessage::FileOpen, "ファイル %s は開けません"},
    {TMessage::StreamRead, "ストリームからの読み込みエラー"},
    {TMessage::BadBitmap, "ビットマップイメージが不正です"},
    {TMessage::BadIcon, "アイコンイメージが不正です"},
    {TMessage::BadMetafile, "メタファイルが不正です"},
    {TMessage::CanvasNeedsBitmap, "ビットマップを持っている時のみイメージの変更が可能です"},
    {TMessage::FileCreate, "ファイル %s を作成できません"},
    {TMessage::FileWrite, "ファイル %s に書き込めません"},
};

}  // namespace

std::string WindowText(const Exception& failure) {
    // The first row with the id wins, so a second row for it would never be reached.
    for (const TWindowText& known : kWindowTexts)
        if (known.id == failure.Id()) return FormatMessage(known.text, failure.Arguments());
    return failure.what();
}
