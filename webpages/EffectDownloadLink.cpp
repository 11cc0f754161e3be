#include "webpages/EffectDownloadLink.h"

#include "core/Paths.h"
#include "lyrics/LyricFileName.h"

namespace {

// The last "/" part of an address, without its query.
CString LastPart(const CString& address) {
    CString path = address;
    const int query = path.FindOneOf(L"?#");
    if (query >= 0) path = path.Left(query);
    const int slash = path.ReverseFind(L'/');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The tab of a sound or face page part: the number after "=" in the text from "type=" up to the marker, cut
// at "&pageIndex="; 0 when there is none.
int TabOf(const CString& page, int marker) {
    const int type = page.Find(L"type=");
    if (type < 0 || type > marker) return 0;
    CString text = page.Mid(type, marker - type);
    const int index = text.Find(L"&pageIndex=");
    if (index >= 0) text = text.Left(index);
    const CString number = text.Mid(text.Find(L'=') + 1);
    if (number.IsEmpty() || number.GetLength() > 2) return 0;
    int value = 0;
    for (int i = 0; i < number.GetLength(); ++i) {
        if (number[i] < L'0' || number[i] > L'9') return 0;
        value = value * 10 + (number[i] - L'0');
    }
    return value;
}

// folder + "/" + name + "." + extension of address (when it has one), one file inside folder; empty when
// refused.
CString FileInFolder(const CString& folder, const CString& name, const CString& extensionSource) {
    const CString extension = ExtensionFromUrl(extensionSource, CString());
    const CString component = MakeFileNameComponent(extension.IsEmpty() ? name : name + L"." + extension);
    return JoinInsideFolder(folder, component);
}

}  // namespace

bool ParseEffectDownloadLink(const CString& url, const EffectDownloadTarget& target,
                             EffectItemRecord* record) {
    const int pageEnd = url.Find(L";http://");
    if (pageEnd < 0) return false;
    const CString page = url.Left(pageEnd);

    EffectLinkKind kind = EffectLinkKind::General;
    int marker = page.Find(L"#Sound");
    if (marker >= 0) {
        kind = EffectLinkKind::Sound;
    } else if ((marker = page.Find(L"#Face")) >= 0) {
        kind = EffectLinkKind::Face;
    }
    int tab = 1;
    if (kind != EffectLinkKind::General) {
        tab = TabOf(page, marker);
        if (tab < 1 || tab > 5) return false;
    }

    EffectItemRecord out{};
    CString rest = url.Mid(pageEnd + 1);
    CString thumbPath;
    for (int next = rest.Find(L";http://"); next >= 0; next = rest.Find(L";http://")) {
        const CString thumb = rest.Left(next);
        rest = rest.Mid(next + 1);
        if (tab == 5 || !IsFetchableUrl(thumb)) continue;
        const CString path = JoinInsideFolder(target.folder, MakeFileNameComponent(LastPart(thumb)));
        if (path.IsEmpty()) continue;
        SetRecordText(out.Text4, thumb);
        thumbPath = path;
    }

    CString file;
    CString title;
    CString path;
    if (kind == EffectLinkKind::General) {
        file = rest;
        title = LastPart(file);
        path = JoinInsideFolder(target.folder, MakeFileNameComponent(title));
    } else {
        const int semi = rest.Find(L';');
        if (semi < 0) return false;
        file = rest.Left(semi);
        title = rest.Mid(semi + 1);
        const CString parent = GetParentFolder(target.folder);
        if (parent.IsEmpty()) return false;
        CString folder;
        folder.Format(tab == 5 ? L"%s/PsnEfc" : L"%s/tab%d", parent.GetString(), tab);
        path = FileInFolder(folder, title, file);
        if (kind == EffectLinkKind::Face && !thumbPath.IsEmpty())
            thumbPath = FileInFolder(folder, title, thumbPath);
    }
    if (!IsFetchableUrl(file) || title.IsEmpty() || path.IsEmpty()) return false;

    SetRecordText(out.Text1, file);
    SetRecordText(out.Title, title);
    SetRecordText(out.FilePath, path);
    SetRecordText(out.ThumbPath, thumbPath);
    out.Value = target.targetPage;
    switch (kind) {
        case EffectLinkKind::Sound:
            out.Category = tab == 5 ? 108 : 104 + tab - 1;
            break;
        case EffectLinkKind::Face:
            out.Category = tab == 5 ? 108 : 100 + tab - 1;
            break;
        case EffectLinkKind::General:
            out.Category = target.category;
            break;
    }
    *record = out;
    return true;
}
