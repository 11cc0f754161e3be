/*
 * Runs a file chooser over the local file system and exchanges its settings and result with the
 * caller through the m_ofn structure. OnInitDialog reads filters, name and start folder from it;
 * after that Navigate and FillLists keep m_folder and the two lists in step. OnOK passes either
 * the list selection or the typed text, by way of TakeTyped, to Finish, which checks the buffer
 * size, writes the result and ends the dialog. The path getters afterwards decode that same
 * buffer, so they depend on the exact layout Finish leaves there.
 */
#include "platform/mfc/CFileDialog.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/sys/UserFolders.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowState.h"

namespace fs = std::filesystem;

namespace {

// MAX_PATH, the buffer the dialog keeps when the caller gives none.
constexpr size_t kDefaultFileBuffer = 260;

// The folder of the last file chosen in this process, where the next dialog opens when its caller names
// none. UI thread only, as the dialogs are.
std::wstring& LastFolder() {
    // Empty until a choice succeeds: Finish sets it just before ending with IDOK, so a cancelled
    // dialog does not change where the next one opens.
    static std::wstring folder;
    return folder;
}

// ToPath and FromPath must use the same encoding, UTF-8, or a name read from a folder could not be
// turned back into the path of the same file.
fs::path ToPath(const std::wstring& text) {
    return fs::path(text::WideToUtf8(text));
}

std::wstring FromPath(const fs::path& path) {
    return text::Utf8ToWide(path.string());
}

// An absolute, lexically normal folder path without a trailing "/" (except the root).
std::wstring NormalFolder(const fs::path& path) {
    // Normalizing works on the text alone and follows no symbolic link: "/a/../b/" becomes "/b/",
    // and the loop below takes off the last slash. TakeTyped compares folders as strings, so both
    // sides need this one form.
    std::wstring text = FromPath(path.lexically_normal());
    while (text.size() > 1 && text.back() == L'/') text.pop_back();
    return text;
}

// "~" and "~/..." as a shell reads them: the user's home folder.
std::wstring ExpandHome(const std::wstring& typed) {
    // "~/x" becomes the home folder plus "/x". Other text, including "~name", is returned
    // unchanged.
    if (typed != L"~" && typed.rfind(L"~/", 0) != 0) return typed;
    return text::Utf8ToWide(sys::GetHomeFolder()) + typed.substr(1);
}

bool IsFolder(const std::wstring& path) {
    // The error_code form makes a missing or unreadable path answer false, where the other
    // overload would throw.
    std::error_code ec;
    return fs::is_directory(ToPath(path), ec);
}

bool IsFile(const std::wstring& path) {
    std::error_code ec;
    const fs::path p = ToPath(path);
    // Anything that exists and is not a folder counts, not just regular files.
    return fs::exists(p, ec) && !fs::is_directory(p, ec);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    // The root already ends in a slash, so it is handled apart to give "/name" rather than
    // "//name".
    return folder == L"/" ? L"/" + name : folder + L"/" + name;
}

// Compares without regard to case and without recursion, by going back to the latest star after a
// mismatch. With "*.txt" and "a.b.txt", the first dot matches but "b" does not fit "t", so the
// star takes in more characters until the second dot starts the match that succeeds.
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::wstring_view::npos;
    size_t mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == L'?' || std::towlower(pattern[p]) == std::towlower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = n;
        } else if (star != std::wstring_view::npos) {
            // Lets the star cover one character more than before and tries the rest of the pattern
            // again from there.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Stars left at the end match nothing, so "a*" accepts "a"; other leftover pattern characters
    // mean the name was too short.
    return p == pattern.size();
}

// "*.jpg; *.png;" gives "*.jpg" and "*.png": blanks around a piece are removed and empty pieces
// dropped.
std::vector<std::wstring> SplitPatterns(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring one = text.substr(start, end - start);
        // For a piece of blanks only, find_first_not_of gives npos and erase removes the whole
        // piece.
        one.erase(0, one.find_first_not_of(L' '));
        while (!one.empty() && one.back() == L' ') one.pop_back();
        if (!one.empty()) out.push_back(one);
        start = end + 1;
    }
    return out;
}

// Names that differ only in case count as equal here, so their order among themselves is not fixed
// by the sort.
bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(x) < std::towlower(y);
    });
}

std::wstring Trimmed(std::wstring text) {
    text.erase(0, text.find_first_not_of(L" \t"));
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.pop_back();
    return text;
}

// "a.txt" "b.txt" as the name field shows several files.
std::vector<std::wstring> QuotedNames(const std::wstring& text) {
    // Text outside the quotes is ignored, an empty pair adds no name, and a quote without a
    // partner ends the scan with the names found so far.
    std::vector<std::wstring> names;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(L'"', i);
        if (open == std::wstring::npos) break;
        const size_t close = text.find(L'"', open + 1);
        if (close == std::wstring::npos) break;
        if (close > open + 1) names.push_back(text.substr(open + 1, close - open - 1));
        i = close + 1;
    }
    return names;
}

}  // namespace

// Fills m_ofn with pointers into this object's own strings and buffer, so they hold only while the
// dialog lives and those members are not changed. Callers may still edit m_ofn before DoModal.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : CDialog(kFileDialogTemplate, parent), m_open(openFileDialog) {
    m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER;
    if (defaultExt != nullptr) {
        m_defExt = defaultExt;
        m_ofn.lpstrDefExt = m_defExt.c_str();
    }
    if (filter != nullptr) {
        // "Text|*.txt||" becomes the pairs of null-ended strings the structure holds.
        m_filterText = filter;
        std::replace(m_filterText.begin(), m_filterText.end(), L'|', L'\0');
        // Adds the closing nulls even when the caller's text lacks the final "||". The pointer is
        // taken only after this, since appending may move the string.
        m_filterText.append(2, L'\0');
        m_ofn.lpstrFilter = m_filterText.c_str();
    }
    m_fileBuffer.assign(kDefaultFileBuffer, L'\0');
    if (fileName != nullptr) {
        // A name longer than 259 characters is cut, which keeps the last place of the buffer for
        // the closing null.
        const size_t count = std::min(std::wcslen(fileName), m_fileBuffer.size() - 1);
        std::copy_n(fileName, count, m_fileBuffer.begin());
    }
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
}

const CMessageTable& CFileDialog::MessageTable() {
    // IDOK needs no entry here: the base table names CDialog::OnOK, a virtual member, so the
    // command reaches the version in this class.
    static const CMessageTable table =
        CMessageTable::Builder<CFileDialog>(&CDialog::MessageTable())
            .Control(LBN_DBLCLK, IDC_FILEDLG_FOLDERS, &CFileDialog::OnFolderOpen)
            .Control(LBN_SELCHANGE, IDC_FILEDLG_FILES, &CFileDialog::OnFileSelChange)
            .Control(LBN_DBLCLK, IDC_FILEDLG_FILES, &CFileDialog::OnFileOpen)
            .Control(CBN_SELCHANGE, IDC_FILEDLG_TYPES, &CFileDialog::OnTypeChange)
            .Build();
    return table;
}

INT_PTR CFileDialog::DoModal() {
    m_error = 0;
    // The smallest buffer accepted has room for one character and its null. A smaller one ends
    // here with IDCANCEL and a code in m_error, before any window is made.
    if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile < 2) {
        platform_log::Write(platform_log::Level::Error, "file dialog: no room for the result (%u characters)",
                            static_cast<unsigned>(m_ofn.nMaxFile));
        m_error = FNERR_BUFFERTOOSMALL;
        return IDCANCEL;
    }
    // m_ofn may have been filled after construction, as GetOpenFileName does, so the owner window
    // is looked up now if the constructor was given no parent.
    if (m_ofn.hwndOwner != nullptr && m_pParentWnd == nullptr)
        m_pParentWnd = CWnd::FromHandle(m_ofn.hwndOwner);
    return CDialog::DoModal();
}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The control members must be attached before the steps below, which fill the lists and fields
    // through them.
    m_folderEdit.SubclassDlgItem(IDC_FILEDLG_FOLDER, this);
    m_folderList.SubclassDlgItem(IDC_FILEDLG_FOLDERS, this);
    m_fileList.SubclassDlgItem(IDC_FILEDLG_FILES, this);
    m_nameEdit.SubclassDlgItem(IDC_FILEDLG_NAME, this);
    m_typeBox.SubclassDlgItem(IDC_FILEDLG_TYPES, this);
    // A title from the caller wins; otherwise only the save form changes the caption. The button
    // text below depends on the save form alone.
    if (m_ofn.lpstrTitle != nullptr)
        SetWindowText(m_ofn.lpstrTitle);
    else if (!m_open)
        SetWindowText(L"另存为");
    if (!m_open) SetDlgItemText(IDOK, L"保存");
    // SelectFileInList and ResultPaths test this same flag, because a list with multiple selection
    // is read and set through different calls.
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) m_fileList.ModifyStyle(0, LBS_EXTENDEDSEL);

    m_filters.clear();
    // Walks pairs of null-ended strings up to an empty one. For "Text", "*.txt" the pointer moves
    // on by 5 and then by 6 characters. A description with no patterns after it ends the walk and
    // is not added.
    for (LPCWSTR p = m_ofn.lpstrFilter; p != nullptr && *p != L'\0';) {
        Filter filter;
        filter.text = p;
        p += filter.text.size() + 1;
        if (*p == L'\0') break;
        const std::wstring patterns = p;
        p += patterns.size() + 1;
        filter.patterns = SplitPatterns(patterns);
        m_filters.push_back(std::move(filter));
    }
    for (const Filter& filter : m_filters) m_typeBox.AddString(filter.text.c_str());
    if (!m_filters.empty()) {
        // nFilterIndex counts from 1 and the box from 0, so 2 selects item 1. Zero and values past
        // the last filter select the first one.
        const DWORD index = m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex;
        m_typeBox.SetCurSel(index <= m_filters.size() ? static_cast<int>(index) - 1 : 0);
    }
    m_typedPatterns.clear();

    // The initial name may carry a folder; the initial folder given wins.
    std::wstring initial(m_ofn.lpstrFile,
                         std::find(m_ofn.lpstrFile, m_ofn.lpstrFile + m_ofn.nMaxFile, L'\0'));
    std::wstring folder;
    if (const size_t slash = initial.rfind(L'/'); slash != std::wstring::npos) {
        // "/a.txt" has its slash at 0, so the folder is "/" and not an empty string; "/d/a.txt"
        // gives "/d". The name field then gets only the part after the slash.
        folder = slash == 0 ? L"/" : initial.substr(0, slash);
        initial.erase(0, slash + 1);
    }
    // An initial folder that does not exist is passed over, and the folder taken from the name
    // stays in use.
    if (m_ofn.lpstrInitialDir != nullptr && IsFolder(m_ofn.lpstrInitialDir)) folder = m_ofn.lpstrInitialDir;
    // Where the caller names no folder: the last one a file was chosen in, else the user's home (never the
    // program's working folder, which is the program's own).
    if ((folder.empty() || !Navigate(folder)) && (LastFolder().empty() || !Navigate(LastFolder())) &&
        !Navigate(text::Utf8ToWide(sys::GetHomeFolder()))) {
        Navigate(L"/");
    }
    m_nameEdit.SetWindowText(initial.c_str());
    GotoDlgCtrl(&m_nameEdit);
    // Its caption, title and close box are drawn here, also where no window manager would draw them.
    ui::SetFrameDrawnByProgram(m_hWnd, TRUE);
    // FALSE tells the dialog code that the focus has already been set, here on the name field;
    // TRUE would let it choose the control.
    return FALSE;
}

// Shows another folder, or returns false and leaves m_folder, the lists and the notice as they
// were. Nothing is changed until the target has been found to be a folder.
bool CFileDialog::Navigate(const std::wstring& folder) {
    std::error_code ec;
    fs::path path = ToPath(folder);
    if (path.is_relative())
        path = ToPath(m_folder.empty() ? FromPath(fs::current_path(ec)) : m_folder) / path;
    const std::wstring normal = NormalFolder(path);
    if (!IsFolder(normal)) return false;
    // Must be set before FillLists, which lists whatever m_folder names.
    m_folder = normal;
    // A notice shown by Say refers to an earlier try, so a successful move takes it away.
    if (CWnd* notice = GetDlgItem(IDC_FILEDLG_NOTICE)) notice->ShowWindow(SW_HIDE);
    m_folderEdit.SetWindowText(m_folder.c_str());
    FillLists();
    return true;
}

// Patterns typed in the name field go before the chosen file type. With neither, every name
// passes.
bool CFileDialog::Matches(const std::wstring& name) const {
    const std::vector<std::wstring>* patterns = &m_typedPatterns;
    if (patterns->empty()) {
        const int index = m_typeBox.GetCurSel();
        if (index < 0 || static_cast<size_t>(index) >= m_filters.size()) return true;
        patterns = &m_filters[static_cast<size_t>(index)].patterns;
    }
    return std::any_of(patterns->begin(), patterns->end(), [&](const std::wstring& pattern) {
        // "*.*" is taken to mean all files; compared literally it would leave out names without a
        // dot, such as "README".
        return pattern == L"*.*" || WildcardMatch(pattern, name);
    });
}

void CFileDialog::FillLists() {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    std::error_code ec;
    // The error_code forms keep a read failure from throwing. Such a failure ends the loop, is
    // logged below, and the entries read so far are still shown.
    for (fs::directory_iterator it(ToPath(m_folder), fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::wstring name = FromPath(it->path().filename());
        // Hidden entries stay hidden, as in the desktop's own file lists.
        if (name.empty() || name[0] == L'.') continue;
        // An entry whose type cannot be read gets its own error code, so it is left out of both
        // lists without ending the listing.
        std::error_code typeError;
        if (it->is_directory(typeError))
            folders.push_back(name);
        else if (!typeError && Matches(name))
            files.push_back(name);
    }
    if (ec)
        platform_log::Write(platform_log::Level::Warning, "file dialog: cannot list a folder: %s",
                            ec.message().c_str());
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    m_folderList.ResetContent();
    // The root has no parent, so it gets no ".." entry.
    if (m_folder != L"/") m_folderList.AddString(L"..");
    for (const std::wstring& name : folders) m_folderList.AddString(name.c_str());
    m_fileList.ResetContent();
    for (const std::wstring& name : files) m_fileList.AddString(name.c_str());
    // The refilled list has no selection, so the name field must no longer count as coming from
    // it; OnOK will treat its text as typed.
    m_listedName.clear();
}

void CFileDialog::SelectFileInList(const std::wstring& name) {
    // Starting at -1 searches from the first item. A name that the current filter hides is not
    // found, and the selection then stays as it is.
    const int index = m_fileList.FindStringExact(-1, name.c_str());
    if (index < 0) return;
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        // Index -1 clears the selection of every item, so only the wanted file is selected
        // afterwards.
        m_fileList.SetSel(-1, FALSE);
        m_fileList.SetSel(index, TRUE);
    } else {
        m_fileList.SetCurSel(index);
    }
}

void CFileDialog::OnFolderOpen() {
    const int index = m_folderList.GetCurSel();
    if (index < 0) return;
    CString name;
    m_folderList.GetText(index, name);
    // From "/d/e" the entry ".." leads to "/d"; another entry is added to the shown folder.
    const std::wstring target =
        name == L".." ? FromPath(ToPath(m_folder).parent_path()) : Join(m_folder, name.str());
    Navigate(target);
}

// Returns the bare names of the selected files, not full paths; Finish puts the folder in front.
std::vector<std::wstring> CFileDialog::ResultPaths() const {
    std::vector<std::wstring> names;
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        const int count = m_fileList.GetSelCount();
        // The list reports an error as a negative count, which must not become a huge vector size.
        // Below, only the number of items actually returned is read.
        std::vector<int> items(static_cast<size_t>(std::max(count, 0)));
        const int got = count > 0 ? m_fileList.GetSelItems(count, items.data()) : 0;
        for (int i = 0; i < got; ++i) {
            CString name;
            m_fileList.GetText(items[static_cast<size_t>(i)], name);
            names.push_back(name.str());
        }
    } else if (const int index = m_fileList.GetCurSel(); index >= 0) {
        CString name;
        m_fileList.GetText(index, name);
        names.push_back(name.str());
    }
    return names;
}

void CFileDialog::OnFileSelChange() {
    const std::vector<std::wstring> names = ResultPaths();
    std::wstring text;
    if (names.size() == 1) {
        text = names[0];
    } else {
        // Several names are each quoted, as in "a.txt" "b.txt", the form QuotedNames can split
        // again if the user edits the text.
        for (const std::wstring& name : names) text += (text.empty() ? L"\"" : L" \"") + name + L"\"";
    }
    m_nameEdit.SetWindowText(text.c_str());
    // Remembers the exact text put in the field, so that OnOK can tell an untouched selection from
    // typed text.
    m_listedName = text;
}

void CFileDialog::OnFileOpen() {
    // OnOK reads the name field, so a double click counts on the selection change having filled it
    // first.
    OnOK();
}

void CFileDialog::OnTypeChange() {
    // Typed patterns would otherwise still go before the newly chosen type in Matches.
    m_typedPatterns.clear();
    FillLists();
}

void CFileDialog::OnOK() {
    // Enter in the folder list opens the folder.
    if (::GetFocus() == m_folderList.m_hWnd && m_folderList.GetCurSel() >= 0) {
        OnFolderOpen();
        return;
    }
    CString typed;
    m_nameEdit.GetWindowText(typed);
    // Unchanged text means the selected names are used directly. Sending them through TakeTyped
    // could alter real file names that contain quotes, wildcards or outer blanks.
    if (!m_listedName.empty() && typed == m_listedName.c_str()) {
        Finish(ResultPaths());
        return;
    }
    TakeTyped(Trimmed(typed.str()));
}

// Returns true only when the dialog has been ended; false leaves it open. The text is tried as
// quoted names, then as a pattern, then as a folder and last as a file name.
bool CFileDialog::TakeTyped(const std::wstring& typedText) {
    if (typedText.empty()) return false;
    const std::wstring typed = ExpandHome(typedText);
    const bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    if (multi && typed.find(L'"') != std::wstring::npos) {
        const std::vector<std::wstring> names = QuotedNames(typed);
        // Several typed names are names in the folder shown, never paths.
        const bool plain =
            !names.empty() && std::none_of(names.begin(), names.end(), [](const std::wstring& n) {
                return n.find(L'/') != std::wstring::npos || n == L"." || n == L"..";
            });
        if (!plain) return false;
        // All names are checked before Finish is called, so one missing file refuses the whole
        // choice.
        if (m_ofn.Flags & OFN_FILEMUSTEXIST) {
            for (const std::wstring& name : names) {
                if (!IsFile(Join(m_folder, name))) {
                    SayNotFound(name);
                    return false;
                }
            }
        }
        return Finish(names);
    }
    // Text such as "*.png" filters the shown folder instead of naming a file. With a slash in it,
    // the text goes on to be read as a path.
    if (typed.find_first_of(L"*?") != std::wstring::npos && typed.find(L'/') == std::wstring::npos) {
        m_typedPatterns = SplitPatterns(typed);
        FillLists();
        m_nameEdit.SetWindowText(L"");
        return false;
    }
    // In "/d/e", the typed text "../f/a.txt" resolves to "/d/f/a.txt"; text starting with a slash
    // ignores the folder shown.
    const std::wstring resolved =
        typed[0] == L'/' ? NormalFolder(ToPath(typed)) : NormalFolder(ToPath(m_folder) / ToPath(typed));
    if (IsFolder(resolved)) {
        Navigate(resolved);
        m_nameEdit.SetWindowText(L"");
        return false;
    }
    const fs::path resolvedPath = ToPath(resolved);
    const std::wstring parent = NormalFolder(resolvedPath.parent_path());
    std::wstring name = FromPath(resolvedPath.filename());
    if (name.empty()) return false;
    if (parent != m_folder) {
        // A path into another folder: the folder is shown, and the name taken there as if typed in it.
        if (!Navigate(parent)) {
            Say(L"找不到文件夹“" + parent + L"”，请检查路径后再试。");
            return false;
        }
        // m_folder is now the parent folder, so the checks and Finish below work there. If the
        // name is then refused, the field already holds it without its path.
        m_nameEdit.SetWindowText(name.c_str());
        SelectFileInList(name);
    }
    // Only a plain extension is added ("txt"); a pattern list given as the default is not a name part.
    const std::wstring defExt = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : L"";
    const bool plainExt = !defExt.empty() && defExt.find_first_of(L"*?;./") == std::wstring::npos;
    // With "txt" as default, "notes" becomes "notes.txt". It stays "notes" if a file of that name
    // exists, and "notes.v2" stays as it is because it has a dot.
    if (plainExt && name.find(L'.') == std::wstring::npos && !IsFile(Join(m_folder, name)))
        name += L"." + defExt;
    // Tested after the extension is added, so that the name looked for is the one that will be
    // returned.
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !IsFile(Join(m_folder, name))) {
        SayNotFound(name);
        return false;
    }
    return Finish({name});
}

void CFileDialog::SayNotFound(const std::wstring& name) {
    Say(L"找不到文件“" + name + L"”，请检查文件名后再试。");
}

void CFileDialog::Say(const std::wstring& text) {
    SetDlgItemText(IDC_FILEDLG_NOTICE, text.c_str());
    if (CWnd* notice = GetDlgItem(IDC_FILEDLG_NOTICE)) notice->ShowWindow(SW_SHOW);
    m_nameEdit.SetFocus();
    // Selects the whole name, so that the next typing replaces it.
    m_nameEdit.SetSel(0, -1);
}

// Writes the choice into the caller's structure and ends the dialog. True means the dialog has
// ended, which includes the case of a buffer that is too small; false comes only from an empty
// list of names.
bool CFileDialog::Finish(const std::vector<std::wstring>& names) {
    if (names.empty()) return false;
    const bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    std::wstring result;
    WORD offset = 0;
    WORD extension = 0;
    if (multi && names.size() > 1) {
        // Several files are stored as the folder, then each name, each closed by a null. For
        // folder "/d" the first name starts at offset 3.
        result = m_folder;
        result.push_back(L'\0');
        offset = static_cast<WORD>(std::min<size_t>(result.size(), 0xFFFF));
        for (const std::wstring& name : names) {
            result += name;
            result.push_back(L'\0');
        }
    } else {
        // One file is stored as a full path, also when multiple selection is allowed. "/d/a.txt"
        // gives offset 3 for the name and 5 for the extension.
        result = Join(m_folder, names[0]);
        const size_t slash = result.rfind(L'/');
        offset = static_cast<WORD>(std::min<size_t>(slash + 1, 0xFFFF));
        const size_t dot = result.rfind(L'.');
        // A dot before the last slash belongs to a folder name, so the extension offset then stays
        // 0.
        if (dot != std::wstring::npos && dot > slash)
            extension = static_cast<WORD>(std::min<size_t>(dot + 1, 0xFFFF));
        result.push_back(L'\0');
    }
    // The second null ends the list. GetNextPathName also needs it after a single path, to see
    // that no names follow.
    result.push_back(L'\0');
    // The size includes the closing nulls: "/d/a.txt" has 8 characters and needs room for 10.
    if (result.size() > m_ofn.nMaxFile) {
        // The caller's buffer cannot hold the choice: nothing is written past it, and the dialog says so.
        platform_log::Write(platform_log::Level::Error,
                            "file dialog: the result needs %zu characters, the buffer holds %u",
                            result.size(), static_cast<unsigned>(m_ofn.nMaxFile));
        m_error = FNERR_BUFFERTOOSMALL;
        EndDialog(IDCANCEL);
        return true;
    }
    std::copy(result.begin(), result.end(), m_ofn.lpstrFile);
    m_ofn.nFileOffset = offset;
    m_ofn.nFileExtension = extension;
    if (m_ofn.lpstrFileTitle != nullptr && m_ofn.nMaxFileTitle > 0) {
        const std::wstring& title = names[0];
        // The title is cut to fit, with one place kept for its null.
        const size_t count = std::min<size_t>(title.size(), m_ofn.nMaxFileTitle - 1);
        std::copy_n(title.begin(), count, m_ofn.lpstrFileTitle);
        m_ofn.lpstrFileTitle[count] = L'\0';
    }
    if (!m_filters.empty() && m_typeBox.GetCurSel() >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(m_typeBox.GetCurSel()) + 1;
    LastFolder() = m_folder;
    EndDialog(IDOK);
    return true;
}

POSITION CFileDialog::GetStartPosition() const {
    // A position is a pointer into the result buffer, so it is valid only while that buffer stays
    // in place and unchanged. An empty result gives no position.
    return m_ofn.lpstrFile != nullptr && m_ofn.lpstrFile[0] != L'\0'
               ? reinterpret_cast<POSITION>(m_ofn.lpstrFile)
               : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& position) const {
    if (position == nullptr || m_ofn.lpstrFile == nullptr) return CString();
    const wchar_t* const buffer = m_ofn.lpstrFile;
    const wchar_t* const end = buffer + m_ofn.nMaxFile;
    const auto* current = reinterpret_cast<const wchar_t*>(position);
    const wchar_t* const folderEnd = std::find(buffer, end, L'\0');
    // A character right after the first null means a folder followed by names; a second null means
    // a single full path.
    const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && folderEnd + 1 < end && folderEnd[1] != L'\0';
    if (!several) {
        position = nullptr;
        return CString(buffer, static_cast<int>(folderEnd - buffer));
    }
    // The first position is the buffer itself: step over the folder to the first name.
    if (current == buffer) current = folderEnd + 1;
    const wchar_t* const nameEnd = std::find(current, end, L'\0');
    const std::wstring folder(buffer, folderEnd);
    const std::wstring name(current, nameEnd);
    // Moves to the next name, or to null at the second closing null, so a loop ends after the last
    // file. With "/d", "a" and "b" stored, the calls give "/d/a" and then "/d/b".
    position = nameEnd + 1 < end && nameEnd[1] != L'\0'
                   ? reinterpret_cast<POSITION>(const_cast<wchar_t*>(nameEnd + 1))
                   : nullptr;
    return CString(Join(folder, name));
}

CString CFileDialog::GetPathName() const {
    // When several files were chosen, this gives the path of the first one, and the getters below
    // work from that path too.
    POSITION position = GetStartPosition();
    return position != nullptr ? GetNextPathName(position) : CString();
}

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    const int slash = path.ReverseFind(L'/');
    // Without a slash the index is -1, so Mid starts at 0 and gives the whole text.
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    // The part after the last dot: "a.tar.gz" gives "gz", and a name without a dot gives an empty
    // string.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFolderPath() const {
    const CString path = GetPathName();
    const int slash = path.ReverseFind(L'/');
    // "/d/a.txt" gives "/d", "/a.txt" gives "/", and a path without a slash gives an empty string.
    return slash <= 0 ? CString(slash == 0 ? L"/" : L"") : path.Left(slash);
}

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    if (ofn == nullptr) return FALSE;
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
    // Replaces everything the constructor set up, so Finish writes straight into the caller's
    // buffers and their sizes are the ones checked.
    dialog.m_ofn = *ofn;
    if (ofn->lpstrDefExt != nullptr) dialog.m_ofn.lpstrDefExt = ofn->lpstrDefExt;
    const INT_PTR result = dialog.DoModal();
    *ofn = dialog.m_ofn;
    // The structure is copied back whatever the outcome, but only IDOK counts as success; a
    // cancelled dialog and one that could not be made both give FALSE.
    return result == IDOK ? TRUE : FALSE;
}
