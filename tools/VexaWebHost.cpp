// The web view's helper program: one per browser control of the program (platform/web). It connects to the
// socket named by --socket, shows a WebKitGTK view in a GtkPlug whose window id it reports (the program
// embeds that window by XEmbed), and speaks the frames of platform/web/WebFrames.h. It ends when the socket
// closes, on Quit, or when the stream breaks a rule.
//
// What the page may do is narrowed here: only http, https, about:blank and the program's own error page
// load; every navigation is held until the program decides it (no answer within two seconds: cancelled);
// downloads are cancelled; a request for a new window goes to the program; the context menu follows the
// program's menu mode; F5 and Ctrl+O/P/N are swallowed. Nothing is exposed to page scripts, and the only
// scripts run are the fixed element read (the name passed as a JSON string), the fixed page functions, and
// the input listener that tells which link the user acted on (in a script world the page cannot reach).
//
// --no-sandbox-for-tests turns off WebKit's web-process sandbox, for test machines where bubblewrap cannot
// start; the program logs a Warning whenever it asks for that. --decide-timeout-ms-for-tests N shortens the
// wait for the program's answer (never lengthens it), so that a test sees a navigation fail closed without
// waiting two seconds. A navigation cancelled for want of an answer is reported on standard error.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/web/WebFrames.h"

namespace {

// How long a navigation waits for the program's answer before it is cancelled.
constexpr guint kDecideTimeoutMs = 2000;
// How long the record of the user's act on a link stays good. A link's navigation is asked for while its
// click is dispatched and reaches this process right behind the record, on the same connection: a second
// covers a loaded machine, and is far shorter than the time to the user's next act.
constexpr gint64 kUserActMicroseconds = 1000 * 1000;

struct Held {
    WebKitPolicyDecision* decision = nullptr;
    guint timer = 0;
};

struct Host {
    int fd = -1;
    GtkWidget* plug = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::string errorPage;  // absolute path of the program's error page
    web::FrameReader reader;
    std::map<std::uint64_t, Held> held;
    std::uint64_t nextRequest = 1;
    int menuMode = 0;
    bool noScroll = false;
    guint decideTimeoutMs = kDecideTimeoutMs;
    // The address of the link the user's latest act in the top-level page was on (kClickScript), and when
    // it was reported (monotonic microseconds); empty when that act was on no such link, or once a
    // navigation to it was reported as the user's or the record expired.
    std::string clickedLink;
    gint64 clickedAt = 0;
};

Host g_host;

void Send(const web::Frame& frame) {
    const std::string bytes = web::EncodeFrame(frame);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(g_host.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            gtk_main_quit();
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string ErrorPageUri() {
    return "file://" + g_host.errorPage;
}

// The addresses a page may go to.
bool MayLoad(const std::string& uri) {
    return StartsWith(uri, "http://") || StartsWith(uri, "https://") || uri == "about:blank" ||
           (!g_host.errorPage.empty() && uri == ErrorPageUri());
}

// A text as a JSON string literal, safe to place inside a script.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    // U+2028 and U+2029 end lines in older script parsers.
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        for (std::size_t at = out.find(separator); at != std::string::npos; at = out.find(separator)) {
            out.replace(at, 3, separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
        }
    }
    return out + "\"";
}

void ApplyStyle() {
    webkit_user_content_manager_remove_all_style_sheets(g_host.content);
    if (!g_host.noScroll) return;
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        "html, body { overflow: hidden !important; } ::-webkit-scrollbar { display: none !important; }",
        WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(g_host.content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

void Decide(std::uint64_t request, bool allow) {
    const auto found = g_host.held.find(request);
    if (found == g_host.held.end()) return;  // already timed out
    Held held = found->second;
    g_host.held.erase(found);
    if (held.timer != 0) g_source_remove(held.timer);
    if (allow) {
        webkit_policy_decision_use(held.decision);
    } else {
        webkit_policy_decision_ignore(held.decision);
    }
    g_object_unref(held.decision);
}

gboolean DecideTimedOut(gpointer data) {
    const auto request = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
    const auto found = g_host.held.find(request);
    if (found != g_host.held.end()) {
        found->second.timer = 0;
        Decide(request, false);  // a host that does not answer fails closed
        std::fprintf(stderr, "VexaWebHost: navigation %llu had no answer in time and was cancelled\n",
                     static_cast<unsigned long long>(request));
    }
    return G_SOURCE_REMOVE;
}

void ElementTextDone(GObject* source, GAsyncResult* result, gpointer data) {
    const std::string request = std::to_string(reinterpret_cast<std::uintptr_t>(data));
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    if (value == nullptr || !jsc_value_is_string(value)) {
        Send({web::FrameType::ElementTextAnswer, {request, "0", ""}});
    } else {
        gchar* text = jsc_value_to_string(value);
        std::string answer = text != nullptr ? text : "";
        g_free(text);
        if (answer.size() > web::kMaxTextBytes || !web::IsValidUtf8(answer)) answer.clear();
        Send({web::FrameType::ElementTextAnswer, {request, "1", answer}});
    }
    if (value != nullptr) g_object_unref(value);
}

void FunctionDone(GObject* source, GAsyncResult* result, gpointer data) {
    const std::string request = std::to_string(reinterpret_cast<std::uintptr_t>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    Send({web::FrameType::FunctionDone, {request, error == nullptr ? "1" : "0"}});
    if (error != nullptr) g_error_free(error);
    if (value != nullptr) g_object_unref(value);
}

// The plug is sized by the program's window it sits in; the view asks for the same size, so that GTK lays
// it out over the whole plug.
void SetSize(int width, int height) {
    gtk_widget_set_size_request(GTK_WIDGET(g_host.view), width, height);
    gtk_window_resize(GTK_WINDOW(g_host.plug), width, height);
}

void Handle(const web::Frame& frame) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    switch (frame.type) {
        case web::FrameType::Embed:
            if (web::ParseNumber(frame.fields[1], &a) && web::ParseNumber(frame.fields[2], &b) && a > 0 &&
                b > 0) {
                SetSize(static_cast<int>(a), static_cast<int>(b));
            }
            break;
        case web::FrameType::Resize:
            if (web::ParseNumber(frame.fields[0], &a) && web::ParseNumber(frame.fields[1], &b) && a > 0 &&
                b > 0) {
                SetSize(static_cast<int>(a), static_cast<int>(b));
            }
            break;
        case web::FrameType::Navigate: {
            std::string uri = frame.fields[0];
            if (!g_host.errorPage.empty() && uri == g_host.errorPage) uri = ErrorPageUri();
            if (MayLoad(uri)) webkit_web_view_load_uri(g_host.view, uri.c_str());
            break;
        }
        case web::FrameType::GoBack:
            webkit_web_view_go_back(g_host.view);
            break;
        case web::FrameType::Refresh:
            webkit_web_view_reload(g_host.view);
            break;
        case web::FrameType::Quit:
            gtk_main_quit();
            break;
        case web::FrameType::Options:
            g_host.noScroll = frame.fields[0] == "1";
            if (web::ParseNumber(frame.fields[1], &a) && a < 5) g_host.menuMode = static_cast<int>(a);
            ApplyStyle();
            break;
        case web::FrameType::ElementText:
            if (web::ParseNumber(frame.fields[0], &a)) {
                const std::string script =
                    "(function(n){var e=document.getElementById(n)||document.getElementsByName(n)[0];"
                    "return e?String(e.innerText!==undefined?e.innerText:(e.textContent||'')):null;})(" +
                    JsonString(frame.fields[1]) + ")";
                webkit_web_view_evaluate_javascript(
                    g_host.view, script.c_str(), -1, "vexa-read", nullptr, nullptr, ElementTextDone,
                    reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(a)));
            }
            break;
        case web::FrameType::RunFunction:
            // The reader has checked the name against the fixed list; the call is made from that name only.
            if (web::ParseNumber(frame.fields[0], &a) && web::IsPageFunction(frame.fields[1])) {
                const std::string script = frame.fields[1] + "();";
                webkit_web_view_evaluate_javascript(
                    g_host.view, script.c_str(), -1, nullptr, nullptr, nullptr, FunctionDone,
                    reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(a)));
            }
            break;
        case web::FrameType::Decide:
            if (web::ParseNumber(frame.fields[0], &a)) Decide(a, frame.fields[1] == "1");
            break;
        default:
            gtk_main_quit();  // the program never sends the helper's own frames
            break;
    }
}

gboolean OnSocket(GIOChannel*, GIOCondition condition, gpointer) {
    char buffer[16 * 1024];
    const ssize_t n = (condition & G_IO_IN) != 0 ? recv(g_host.fd, buffer, sizeof buffer, 0) : 0;
    if (n <= 0 || !g_host.reader.Feed(buffer, static_cast<std::size_t>(n))) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    web::Frame frame;
    while (g_host.reader.Next(&frame)) Handle(frame);
    return G_SOURCE_CONTINUE;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);  // a download: refused
            return TRUE;
        }
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string uri = raw != nullptr ? raw : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        if (uri.size() <= web::kMaxUrlBytes && web::IsValidUtf8(uri))
            Send({web::FrameType::NewWindow, {uri}});
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!MayLoad(uri) || uri.size() > web::kMaxUrlBytes || !web::IsValidUtf8(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    const std::uint64_t request = g_host.nextRequest++;
    Held held;
    held.decision = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    held.timer = g_timeout_add(g_host.decideTimeoutMs, DecideTimedOut,
                               reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(request)));
    g_host.held[request] = held;
    // The user's own navigation is the link's own, to where the user's act in the top-level page pointed,
    // following it at once: a page's script or redirect is not one, and neither is anything a page's
    // handler starts during the act (frames it navigates, other links, its own assignment of the address),
    // which WebKit counts under the same user gesture. One act is one such navigation, and its record is
    // dropped after kUserActMicroseconds whether spent or not.
    if (g_get_monotonic_time() - g_host.clickedAt > kUserActMicroseconds) g_host.clickedLink.clear();
    const bool byUser =
        webkit_navigation_action_is_user_gesture(action) != FALSE &&
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        !g_host.clickedLink.empty() && uri == g_host.clickedLink;
    if (byUser) g_host.clickedLink.clear();
    Send({web::FrameType::BeforeNavigate, {std::to_string(request), uri, byUser ? "1" : "0"}});
    return TRUE;
}

// Runs in a script world of its own, which the page's scripts cannot see or reach, in the top-level page
// only, and before any of the page's scripts: so its listeners are the first to see each input event and
// cannot be removed or stopped by the page. Only events the input made count (a trusted event: no script can
// make one). A link counts as the user's when the user acted on it while it showed: the first button went
// down on it and the click came on the same link with the same address, or Enter went down while it had the
// focus and its click followed; it must show at the press and at the click. It shows when it is at least
// kMinSide pixels a side within the window, not hidden, its opacity with its parents' at least kMinOpacity,
// it paints something (text, a background, a picture, generated content), and, for Enter, its middle is not
// covered. The
// address is reported at the click; an empty report withdraws it (a click on anything else, one the page
// cancelled).
constexpr char kClickWorld[] = "vexa-clicks";
constexpr char kClickHandler[] = "vexaClick";
constexpr char kClickScript[] = R"js((function () {
  // Smaller than this a side, a link is a dot: no one reads or aims at it.
  var kMinSide = 8;
  // Fainter than this, a link cannot be told from the page under it.
  var kMinOpacity = 0.1;
  var press = null, enter = null;
  function report(link) { window.webkit.messageHandlers.vexaClick.postMessage(link); }
  function linkOf(node) {
    while (node && !((node.localName === 'a' || node.localName === 'area') && node.href))
      node = node.parentNode;
    return node;
  }
  function alpha(colour) {
    var parts = /rgba?\(([^)]*)\)/.exec(colour);
    if (!parts) return colour === 'transparent' ? 0 : 1;
    var values = parts[1].split(/[ ,\/]+/).filter(function (v) { return v !== ''; });
    return values.length > 3 ? parseFloat(values[3]) : 1;
  }
  function paints(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (var node = root, seen = 0; node && seen < 500; node = walker.nextNode(), ++seen) {
      if (node.nodeType === 3) {
        var style = getComputedStyle(node.parentNode);
        if (/\S/.test(node.data) && alpha(style.color) > 0 && alpha(style.webkitTextFillColor) > 0 &&
            parseFloat(style.fontSize) >= kMinSide)
          return true;
        continue;
      }
      var own = getComputedStyle(node);
      if (alpha(own.backgroundColor) > 0 || own.backgroundImage !== 'none') return true;
      if (/^(img|svg|canvas|video|picture|object|embed|input)$/.test(node.localName)) return true;
      // An icon drawn by a style sheet's generated content.
      for (var pseudo of ['::before', '::after']) {
        var generated = getComputedStyle(node, pseudo);
        if (/^(none|normal)$/.test(generated.content)) continue;
        if ((!/^(""|'')$/.test(generated.content) && alpha(generated.color) > 0) ||
            alpha(generated.backgroundColor) > 0 || generated.backgroundImage !== 'none')
          return true;
      }
    }
    return false;
  }
  function shows(link, checkMiddle) {
    var box = link;
    if (link.localName === 'area') {
      var map = link.closest('map');
      box = map && map.name ? document.querySelector('img[usemap="#' + CSS.escape(map.name) + '"]') : null;
      if (!box) return false;
    }
    var r = box.getBoundingClientRect();
    var left = Math.max(r.left, 0), top = Math.max(r.top, 0);
    var right = Math.min(r.right, window.innerWidth), bottom = Math.min(r.bottom, window.innerHeight);
    if (right - left < kMinSide || bottom - top < kMinSide) return false;
    if (getComputedStyle(box).visibility !== 'visible') return false;
    var opacity = 1;
    for (var node = box; node && node.nodeType === 1; node = node.parentNode)
      opacity *= parseFloat(getComputedStyle(node).opacity);
    if (opacity < kMinOpacity || !paints(box)) return false;
    if (!checkMiddle) return true;
    var hit = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
    return !!hit && (hit === box || box.contains(hit) || linkOf(hit) === link);
  }
  window.addEventListener('mousedown', function (event) {
    if (!event.isTrusted) return;
    press = null;
    var link = linkOf(event.target);
    if (event.button === 0 && link && shows(link, false)) press = {link: link, href: String(link.href)};
  }, true);
  window.addEventListener('keydown', function (event) {
    if (!event.isTrusted) return;
    enter = null;
    var link = linkOf(event.target);
    if (event.key === 'Enter' && link && link === document.activeElement && shows(link, true))
      enter = {link: link, href: String(link.href)};
  }, true);
  window.addEventListener('click', function (event) {
    if (!event.isTrusted) return;
    var link = linkOf(event.target);
    var act = press && press.link === link ? press : enter && enter.link === link ? enter : null;
    var byKey = !!act && act === enter;
    press = null;
    enter = null;
    var href = link ? String(link.href) : '';
    var own = !!act && act.href === href && shows(link, byKey);
    report(own ? href : '');
    // A click the page cancelled leads nowhere: its record goes once every listener has had it.
    if (own) setTimeout(function () { if (event.defaultPrevented) report(''); }, 0);
  }, true);
})();)js";

void OnClickMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    g_host.clickedLink.clear();
    g_host.clickedAt = g_get_monotonic_time();
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (value == nullptr || !jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    const std::string link = text != nullptr ? text : "";
    g_free(text);
    if (link.size() <= web::kMaxUrlBytes && web::IsValidUtf8(link)) g_host.clickedLink = link;
}

void InstallClickListener() {
    g_signal_connect(g_host.content, (std::string("script-message-received::") + kClickHandler).c_str(),
                     G_CALLBACK(OnClickMessage), nullptr);
    if (!webkit_user_content_manager_register_script_message_handler_in_world(g_host.content, kClickHandler,
                                                                              kClickWorld)) {
        std::fprintf(stderr,
                     "VexaWebHost: the click listener cannot be installed; no link counts as "
                     "the user's\n");
        return;
    }
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kClickScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kClickWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(g_host.content, script);
    webkit_user_script_unref(script);
}

// The title of a completed page is read from its document, as the host would read it: the view's own title
// may reach this process only after the load has finished.
void TitleRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::string* uri = static_cast<std::string*>(data);
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    std::string title;
    if (value != nullptr && jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        title = text != nullptr ? text : "";
        g_free(text);
    }
    if (value != nullptr) g_object_unref(value);
    if (title.size() > web::kMaxTextBytes || !web::IsValidUtf8(title)) title.clear();
    Send({web::FrameType::NavigateComplete, {*uri, title}});
    delete uri;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* raw = webkit_web_view_get_uri(view);
    auto* uri = new std::string(raw != nullptr ? raw : "");
    if (uri->size() > web::kMaxUrlBytes || !web::IsValidUtf8(*uri)) uri->clear();
    webkit_web_view_evaluate_javascript(view, "String(document.title)", -1, "vexa-read", nullptr, nullptr,
                                        TitleRead, uri);
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
    switch (g_host.menuMode) {
        case 1:
            return TRUE;
        case 2:
            return webkit_hit_test_result_context_is_selection(hit) ? FALSE : TRUE;
        default:
            return FALSE;
    }
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    const bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    switch (event->keyval) {
        case GDK_KEY_F5:
            return TRUE;
        case GDK_KEY_o:
        case GDK_KEY_O:
        case GDK_KEY_p:
        case GDK_KEY_P:
        case GDK_KEY_n:
        case GDK_KEY_N:
            return ctrl ? TRUE : FALSE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            Send({web::FrameType::EnterDown, {}});
            return FALSE;
        default:
            return FALSE;
    }
}

void OnDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string uri = raw != nullptr ? raw : "";
    if (uri.size() <= web::kMaxUrlBytes && web::IsValidUtf8(uri)) Send({web::FrameType::NewWindow, {uri}});
    return nullptr;
}

void OnWebProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
    std::fprintf(stderr, "VexaWebHost: the web process ended\n");
    gtk_main_quit();
}

// Shown only now, the plug is a child window of the program's: GTK maps it inside the program's window.
void OnEmbedded(GtkPlug* plug, gpointer) {
    gtk_widget_show_all(GTK_WIDGET(plug));
    gdk_window_show(gtk_widget_get_window(GTK_WIDGET(plug)));
}

int Connect(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) return -1;
    std::strcpy(address.sun_path, path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The sandbox leaves a note of each web process it started under the runtime folder
// (".flatpak/webkit-<this process>-<n>/bwrapinfo.json"); the helper ends without tearing WebKit down, so it
// removes its own notes, or every page shown would leave a file behind.
void RemoveSandboxNotes() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return;
    const std::string mine = "webkit-" + std::to_string(getpid()) + "-";
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(runtime) / ".flatpak", ec)) {
        if (entry.path().filename().string().rfind(mine, 0) == 0)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* socketPath = nullptr;
    bool sandbox = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            socketPath = argv[++i];
        } else if (std::strcmp(argv[i], "--no-sandbox-for-tests") == 0) {
            sandbox = false;
        } else if (std::strcmp(argv[i], "--decide-timeout-ms-for-tests") == 0 && i + 1 < argc) {
            std::uint64_t ms = 0;
            if (!web::ParseNumber(argv[++i], &ms) || ms == 0 || ms > kDecideTimeoutMs) {
                std::fprintf(stderr, "VexaWebHost: the decision timeout must be 1 to %u ms\n",
                             kDecideTimeoutMs);
                return 2;
            }
            g_host.decideTimeoutMs = static_cast<guint>(ms);
        } else {
            std::fprintf(stderr, "VexaWebHost: unknown argument\n");
            return 2;
        }
    }
    if (socketPath == nullptr) {
        std::fprintf(
            stderr,
            "usage: VexaWebHost --socket PATH [--no-sandbox-for-tests] [--decide-timeout-ms-for-tests N]\n");
        return 2;
    }
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);
    // The helper keeps no desktop settings of its own: nothing goes to the user's settings store.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "VexaWebHost: no display\n");
        return 1;
    }
    g_host.fd = Connect(socketPath);
    if (g_host.fd < 0) {
        std::fprintf(stderr, "VexaWebHost: cannot connect\n");
        return 1;
    }
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, static_cast<std::size_t>(length));
        g_host.errorPage = folder.substr(0, folder.rfind('/')) + "/error.html";
    }

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, sandbox ? TRUE : FALSE);
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownload), nullptr);
    g_host.content = webkit_user_content_manager_new();
    g_host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                               "user-content-manager", g_host.content, nullptr));
    InstallClickListener();
    g_signal_connect(g_host.view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(g_host.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(g_host.view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
    g_signal_connect(g_host.view, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
    g_signal_connect(g_host.view, "create", G_CALLBACK(OnCreate), nullptr);
    g_signal_connect(g_host.view, "web-process-terminated", G_CALLBACK(OnWebProcessGone), nullptr);

    g_host.plug = gtk_plug_new(0);
    gtk_container_add(GTK_CONTAINER(g_host.plug), GTK_WIDGET(g_host.view));
    // The plug shows once the program has taken it in: shown before, it would be a top-level window that
    // the taking unmaps.
    gtk_widget_show(GTK_WIDGET(g_host.view));
    gtk_widget_realize(g_host.plug);
    g_signal_connect(g_host.plug, "embedded", G_CALLBACK(OnEmbedded), nullptr);
    GIOChannel* channel = g_io_channel_unix_new(g_host.fd);
    g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnSocket, nullptr);
    Send({web::FrameType::Ready,
          {std::to_string(static_cast<unsigned long>(gtk_plug_get_id(GTK_PLUG(g_host.plug))))}});
    gtk_main();

    for (auto& [request, held] : g_host.held) {
        if (held.timer != 0) g_source_remove(held.timer);
        webkit_policy_decision_ignore(held.decision);
        g_object_unref(held.decision);
    }
    g_host.held.clear();
    if (g_host.fd >= 0) {
        const std::string gone = web::EncodeFrame({web::FrameType::Gone, {}});
        (void)send(g_host.fd, gone.data(), gone.size(), MSG_NOSIGNAL);
        close(g_host.fd);
    }
    // WebKit's own processes end with this one's connection; tearing the view and its context down first
    // would only make the program wait for them.
    g_io_channel_unref(channel);
    RemoveSandboxNotes();
    std::fflush(nullptr);
    _exit(0);
}
