/*
 * Holds the process-wide tables behind the window functions: windows in numbered slots, classes,
 * registered message numbers and one queue per thread. Each lookup checks a handle's generation
 * against its slot, so the handle of a freed window finds nothing even after the slot is reused. A
 * thread's queue is made on first need and taken down when the thread ends, along with the windows
 * it still has. Freeing releases waiting senders at once but leaves payload disposers to a
 * Deferred, which must run after the lock is released.
 */
#include "platform/ui/UiState.h"

#include <unistd.h>

#include <algorithm>

#include "platform/base/TextConv.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

namespace ui::detail {

namespace {

// Handle values: generation in the upper half, slot number + 1 shifted by four in the lower half, so that no
// handle collides with the small special values (null, HWND_BROADCAST, HWND_MESSAGE ...). Generations stay
// below 2^30 and a slot whose generation would overflow is retired, so that bits 62 and 63 stay free: bit 62
// marks windows of other processes (RemoteInternals.h), and the special values with bit 63 are never decoded.
constexpr std::uint32_t kMaxGeneration = 0x3FFFFFFF;
constexpr std::uintptr_t kSlotMask = 0x0FFFFFFF;

// Index 2 in generation 3 gives 0x300000030: the generation from bit 32 up, and 2 + 1 shifted by
// four below it.
HWND MakeHandle(std::size_t index, std::uint32_t generation) {
    const std::uintptr_t value =
        (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(index + 1) << 4);
    return reinterpret_cast<HWND>(value);
}

bool DecodeHandle(HWND hwnd, std::size_t* index, std::uint32_t* generation) {
    const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    if ((value & 0xF) != 0) return false;
    const std::uintptr_t slot = (value >> 4) & kSlotMask;
    const std::uintptr_t gen = value >> 32;
    // Null ends here with slot 0, and a value with bit 62 or 63 set has too high a generation. The
    // outputs are written only when every check has passed.
    if (slot == 0 || gen == 0 || gen > kMaxGeneration) return false;
    *index = static_cast<std::size_t>(slot - 1);
    *generation = static_cast<std::uint32_t>(gen);
    return true;
}

// A thread that ends destroys its windows as DestroyWindow does, on that thread, so that what is attached to
// them is freed in their WM_NCDESTROY; then its queue ends. The main thread ends with the process: its
// windows go without messages, as the objects behind them may be gone already.
void EndThread() {
    // On Linux only the main thread has a thread id equal to the process id.
    if (static_cast<pid_t>(::gettid()) != ::getpid()) DestroyThreadWindows();
    ui::DestroyThreadMessageQueue();
}

// Ends the thread's queue when the thread ends, whatever started the thread.
struct QueueExitGuard {
    // Set by CurrentQueue, so a thread that never had a queue skips the teardown.
    bool armed = false;
    ~QueueExitGuard() {
        if (armed) EndThread();
    }
};
thread_local QueueExitGuard t_exitGuard;

// The class is not entered in the class list, so FindClass does not find it.
std::shared_ptr<ClassRecord> MakeRootClass(const wchar_t* name) {
    auto cls = std::make_shared<ClassRecord>();
    cls->name = name;
    return cls;
}

}  // namespace

std::wstring NameKey(LPCWSTR name) {
    // An integer atom is a number in a pointer's place and must not be read as text: 0xC001
    // becomes "#49153".
    if (ui::IsIntAtom(name)) return L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name));
    return text::ToUpper(name);
}

// The event starts unsignalled and resets itself when a wait ends. Several wakes before a wait
// count as one, so a woken thread has to look at everything in its queue.
ThreadQueue::ThreadQueue(DWORD tid) : threadId(tid), wakeEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

ThreadQueue::~ThreadQueue() {
    if (wakeEvent) CloseHandle(wakeEvent);
}

void ThreadQueue::Wake() const {
    if (wakeEvent) SetEvent(wakeEvent);
}

UINT ThreadQueue::Status(std::uint64_t now) const {
    UINT flags = 0;
    if (!posted.empty() || quitPosted) flags |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!sent.empty()) flags |= QS_SENDMESSAGE;
    for (const RawInput& raw : input) {
        switch (raw.kind) {
            case RawInput::Kind::Move:
                flags |= QS_MOUSEMOVE;
                break;
            case RawInput::Kind::ButtonDown:
            case RawInput::Kind::ButtonUp:
            case RawInput::Kind::Wheel:
                flags |= QS_MOUSEBUTTON;
                break;
            // Activate, Deactivate and Place have no flag of their own and count as keys, as Char
            // does.
            default:
                flags |= QS_KEY;
                break;
        }
    }
    if (NextDue() <= now) flags |= QS_TIMER;
    return flags;
}

std::uint64_t ThreadQueue::NextDue() const {
    // Without timers this stays the maximum, which a caller can take as "no deadline".
    std::uint64_t next = UINT64_MAX;
    for (const TimerRecord& timer : timers) next = std::min(next, timer.due);
    return next;
}

void Deferred::Dispose(PayloadDisposer dispose, WPARAM wParam, LPARAM lParam) {
    if (dispose) m_disposals.push_back({dispose, wParam, lParam});
}

// The list is swapped out first, so a disposer that adds another cannot disturb the loop, and a
// second Run, such as the destructor's, repeats nothing. A Deferred declared before the UiLock of
// its scope is destroyed after it, and so runs unlocked.
void Deferred::Run() {
    std::vector<Disposal> disposals;
    disposals.swap(m_disposals);
    if (!disposals.empty()) CheckUnlocked("a payload disposer");
    for (const Disposal& d : disposals) d.dispose(d.wParam, d.lParam);
}

UiState& UiState::Get() {
    // Never destroyed: threads may still use their queues while the process exits.
    static UiState* state = new UiState();
    return *state;
}

// The roots take slots 0 and 1 of the empty table, giving the handles 0x100000010 and 0x100000020.
// FindWindowRecord refuses them, so Free cannot remove them.
UiState::UiState() {
    auto desktop = std::make_unique<WindowRecord>();
    desktop->cls = MakeRootClass(L"#32769");
    desktop->isRoot = true;
    m_desktop = Insert(std::move(desktop));
    auto messageRoot = std::make_unique<WindowRecord>();
    messageRoot->cls = MakeRootClass(L"Message");
    messageRoot->isRoot = true;
    m_messageRoot = Insert(std::move(messageRoot));
}

WindowRecord* UiState::Find(HWND hwnd) {
    std::size_t index = 0;
    std::uint32_t generation = 0;
    if (!DecodeHandle(hwnd, &index, &generation)) return nullptr;
    if (index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[index];
    // When slot 5 is freed in generation 1 it moves on to 2, and the old handle 0x100000060 no
    // longer matches.
    if (slot.generation != generation || !slot.record) return nullptr;
    return slot.record.get();
}

WindowRecord* UiState::FindWindowRecord(HWND hwnd) {
    WindowRecord* record = Find(hwnd);
    return record && !record->isRoot ? record : nullptr;
}

// Only enters the record in the table; Link puts it among its parent's children. Growing the table
// moves the slots but not the records, so WindowRecord pointers stay valid while Slot references
// do not.
HWND UiState::Insert(std::unique_ptr<WindowRecord> record) {
    std::size_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = m_slots.size();
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    record->handle = MakeHandle(index, slot.generation);
    if (record->cls) ++record->cls->windowCount;
    slot.record = std::move(record);
    return slot.record->handle;
}

// The result is a snapshot of handles: the caller may free windows while walking it, but must look
// each one up again.
std::vector<HWND> UiState::AllWindows() const {
    std::vector<HWND> all;
    for (const Slot& slot : m_slots) {
        if (slot.record && !slot.record->isRoot) all.push_back(slot.record->handle);
    }
    return all;
}

void UiState::Unlink(WindowRecord& record) {
    if (WindowRecord* parent = Find(record.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), record.handle), siblings.end());
    }
    record.parent = nullptr;
}

// Does not take the window out of an earlier parent's list, so call Unlink first when it has one.
// An unknown parent changes nothing.
void UiState::Link(WindowRecord& record, HWND parent, bool atTop) {
    WindowRecord* parentRecord = Find(parent);
    if (!parentRecord) return;
    auto& siblings = parentRecord->children;
    siblings.insert(atTop ? siblings.begin() : siblings.end(), record.handle);
    record.parent = parent;
}

void UiState::Free(HWND hwnd, Deferred& deferred) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return;
    // Copied because each child's Free unlinks it from the list being walked.
    const std::vector<HWND> children = record->children;
    for (HWND child : children) Free(child, deferred);
    Unlink(*record);
    // Owned windows are not freed here; they only lose their owner.
    for (Slot& slot : m_slots) {
        if (slot.record && slot.record->owner == hwnd) slot.record->owner = nullptr;
    }
    if (std::shared_ptr<ThreadQueue> queue = QueueOf(record->threadId)) {
        auto& timers = queue->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&](const TimerRecord& t) { return t.hwnd == hwnd; }),
                     timers.end());
        auto& posted = queue->posted;
        for (auto it = posted.begin(); it != posted.end();) {
            if (it->msg.hwnd == hwnd) {
                deferred.Dispose(it->dispose, it->msg.wParam, it->msg.lParam);
                it = posted.erase(it);
            } else {
                ++it;
            }
        }
        auto& sent = queue->sent;
        for (auto it = sent.begin(); it != sent.end();) {
            if ((*it)->hwnd == hwnd) {
                // The sender wakes with result 0 and the dropped mark, instead of waiting on a
                // window that is gone.
                Drop(**it);
                it = sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    --record->cls->windowCount;
    // The references just become null; no focus or activation message is sent.
    for (HWND* ref : {&m_input.focus, &m_input.active, &m_input.capture, &m_input.mouseWindow,
                      &m_input.trackWindow, &m_input.lastDownWindow}) {
        if (*ref == hwnd) *ref = nullptr;
    }

    std::size_t index = 0;
    std::uint32_t generation = 0;
    DecodeHandle(hwnd, &index, &generation);
    Slot& slot = m_slots[index];
    slot.record.reset();
    // Raising the generation makes old handles invalid before the slot is offered again. A slot at
    // the limit stays empty for good, as going further would run into the reserved bits.
    if (slot.generation < kMaxGeneration) {
        ++slot.generation;
        m_freeSlots.push_back(static_cast<std::uint32_t>(index));
    }
}

std::shared_ptr<ClassRecord> UiState::FindClass(LPCWSTR name) const {
    if (!name) return nullptr;
    if (ui::IsIntAtom(name)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (const auto& cls : m_classes) {
            if (cls->atom == atom) return cls;
        }
        return nullptr;
    }
    // Names compare without case and the instance plays no part: the first match in the list wins.
    for (const auto& cls : m_classes) {
        if (text::EqualsNoCase(cls->name, name)) return cls;
    }
    return nullptr;
}

std::shared_ptr<ThreadQueue> UiState::QueueOf(DWORD threadId) const {
    auto it = m_queues.find(threadId);
    return it == m_queues.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> UiState::CurrentQueue() {
    const DWORD tid = GetCurrentThreadId();
    if (std::shared_ptr<ThreadQueue> queue = QueueOf(tid)) return queue;
    auto queue = std::make_shared<ThreadQueue>(tid);
    m_queues.emplace(tid, queue);
    // Touching the guard here also makes the thread construct it, so that its destructor runs at
    // thread exit.
    t_exitGuard.armed = true;
    // Threads started by CreateThread end their queue before their handle is signalled; the guard above
    // covers every other thread.
    sys::SetThreadEndHook(&EndThread);
    return queue;
}

void UiState::DestroyQueue(DWORD threadId, Deferred& deferred) {
    auto it = m_queues.find(threadId);
    if (it == m_queues.end()) return;
    std::shared_ptr<ThreadQueue> queue = it->second;
    // With the queue out of the map, Free finds none for these windows and leaves its contents
    // alone; they are emptied in one go below. The local pointer keeps the queue alive until then.
    m_queues.erase(it);
    queue->alive = false;
    for (HWND hwnd : AllWindows()) {
        WindowRecord* record = FindWindowRecord(hwnd);
        // Looked up again because freeing a parent also frees its children, which may come later
        // in the snapshot.
        if (record && record->threadId == threadId) Free(hwnd, deferred);
    }
    for (const PostedMessage& posted : queue->posted) {
        deferred.Dispose(posted.dispose, posted.msg.wParam, posted.msg.lParam);
    }
    queue->posted.clear();
    queue->input.clear();
    // These messages were retrieved but not dispatched, so their payloads still wait to be
    // disposed of.
    for (const RetrievedPayload& retrieved : queue->retrieved) {
        deferred.Dispose(retrieved.dispose, retrieved.wParam, retrieved.lParam);
    }
    queue->retrieved.clear();
    for (const auto& sent : queue->sent) Drop(*sent);
    queue->sent.clear();
    queue->timers.clear();
    queue->quitPosted = false;
}

void UiState::Complete(SentMessage& sent, LRESULT result) {
    // The first outcome stands: a result that arrives after a drop, or after the state became
    // Abandoned, is ignored.
    if (sent.state != SentMessage::State::Queued && sent.state != SentMessage::State::Running) return;
    sent.result = result;
    // Result and state are set before the wake, so the sender finds them complete.
    sent.state = SentMessage::State::Done;
    if (sent.sender) sent.sender->Wake();
}

void UiState::Drop(SentMessage& sent) {
    if (sent.state != SentMessage::State::Queued && sent.state != SentMessage::State::Running) return;
    sent.dropped = true;
    Complete(sent, 0);
}

// Names are compared exactly, so the caller must pass them upper-cased. The numbers run from
// 0xC000 to 0xFFFF; "A" hashes to 0xC40BF6CC, whose remainder 0x36CC gives 0xF6CC.
UINT UiState::RegisterMessage(const std::wstring& upperName) {
    constexpr UINT kFirst = 0xC000;
    constexpr UINT kCount = 0x4000;
    // FNV-1a over the upper-cased name: the same name gives the same number in every process that has not met
    // a collision, and probing keeps numbers unique within this one.
    std::uint32_t hash = 2166136261u;
    for (wchar_t ch : upperName) {
        hash ^= static_cast<std::uint32_t>(ch);
        hash *= 16777619u;
    }
    UINT candidate = kFirst + hash % kCount;
    for (UINT probe = 0; probe < kCount; ++probe) {
        auto it = m_registeredById.find(candidate);
        if (it == m_registeredById.end()) {
            m_registeredById.emplace(candidate, upperName);
            return candidate;
        }
        if (it->second == upperName) return candidate;
        // Steps to the next number and wraps round: after 0xFFFF comes 0xC000.
        candidate = kFirst + (candidate - kFirst + 1) % kCount;
    }
    // Reached only when other names hold all 0x4000 numbers.
    return 0;
}

}  // namespace ui::detail
