#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

const char* const NotRegularFileText = "通常のファイルではありません";

String SystemErrorText(int Error)
{
    switch (Error) {
    case ENOSPC: return "ディスクがいっぱいです";
    case EDQUOT: return "ディスクの使用量の上限を超えています";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EACCES: return "アクセスが許可されていません";
    case EPERM: return "操作が許可されていません";
    case EISDIR: return "同じ名前のフォルダーがあります";
    case ENOTDIR: return "途中のフォルダーがフォルダーではありません";
    case EBUSY:
    case ETXTBSY: return "ほかのプログラムが使っています";
    case EIO: return "入出力エラーが起きました";
    case ENOENT: return "ファイルまたはフォルダーがありません";
    case ELOOP: return "シンボリックリンクがループしています";
    case EFBIG: return "ファイルが大きすぎます";
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    default: return "システムのエラー " + std::to_string(Error) + "：" + std::strerror(Error);
    }
}
