/*
 * Turns an errno value into a phrase the player can read, through a switch whose default covers
 * every number not listed.
 */
#include "platform/SystemErrors.h"
#include "platform/Texts.h"

#include <cerrno>
#include <cstring>

const char* const NotRegularFileText = Texts::Ja("通常のファイルではありません");

TPhrase SystemErrorText(int Error)
{
    switch (Error) {
    case ENOSPC: return Texts::Ja("ディスクがいっぱいです");
    case EDQUOT: return Texts::Ja("ディスクの使用量の上限を超えています");
    case EROFS: return Texts::Ja("読み取り専用のファイルシステムです");
    case EACCES: return Texts::Ja("アクセスが許可されていません");
    case EPERM: return Texts::Ja("操作が許可されていません");
    case EISDIR: return Texts::Ja("同じ名前のフォルダーがあります");
    case ENOTDIR: return Texts::Ja("途中のフォルダーがフォルダーではありません");
    case EBUSY:
    case ETXTBSY: return Texts::Ja("ほかのプログラムが使っています");
    case EIO: return Texts::Ja("入出力エラーが起きました");
    case ENOENT: return Texts::Ja("ファイルまたはフォルダーがありません");
    case ELOOP: return Texts::Ja("シンボリックリンクがループしています");
    case EFBIG: return Texts::Ja("ファイルが大きすぎます");
    case ENAMETOOLONG: return Texts::Ja("ファイル名が長すぎます");
    case EMFILE:
    case ENFILE: return Texts::Ja("開いているファイルが多すぎます");
    case ENOMEM: return Texts::Ja("メモリーが足りません");
    // The number fills %1 and strerror's text fills %2, so an unlisted error still names its
    // cause. The text is copied into a String at once, because strerror may reuse its buffer.
    default: return TPhrase(Texts::Ja("システムのエラー %1：%2"), {std::to_string(Error), String(std::strerror(Error))});
    }
}
