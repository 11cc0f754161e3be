#include "audio/ClientAudioFeed.h"

#include "audio/CAudioResampler.h"
#include "core/Logger.h"
#include "core/RingBuffer.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/SoundParts.h"

CClientAudioFeed::CClientAudioFeed() = default;

CClientAudioFeed::~CClientAudioFeed() {
    Stop();
}

bool CClientAudioFeed::Start(IPartSoftMixOutput* output) {
    if (m_ready.load() || output == nullptr) return false;
    int rate = 0, channels = 0, third = 0, firstLimit = 0, secondLimit = 0;
    if (!output->GetFormat(&rate, &channels, &third, &firstLimit, &secondLimit)) return false;
    if (rate <= 0 || channels <= 0 || !m_channel.Init(rate, channels, third, firstLimit, secondLimit)) {
        m_channel.UnInit();
        return false;
    }
    m_inBlock = InputBlockBytes(rate);
    // A resampler that does not open leaves the feed without conversion: blocks are still taken in turn,
    // and nothing reaches the audio ring.
    m_resampler = std::make_unique<CAudioResampler>();
    m_resampler->SetBlock(m_inBlock, channels);
    if (!m_resampler->Open(rate, kAudioRingRate)) m_resampler.reset();
    m_inputBlock = std::make_unique<short[]>(static_cast<std::size_t>(m_inBlock + 1) / 2);
    m_converted = std::make_unique<short[]>(kAudioBlockBytes / 2);
    m_outputBlock = std::make_unique<BYTE[]>(kAudioBlockBytes);
    m_inputRing = std::make_unique<BYTE[]>(kInputRingBytes);
    m_outputRing = std::make_unique<BYTE[]>(kOutputRingBytes);
    m_inRead = m_inWrite = m_inFill = 0;
    m_outRead = m_outWrite = m_outFill = 0;
    m_dropped.store(0);
    m_packagesFailing = false;
    m_ready.store(true);
    // Registered last: the delivery thread sees everything above once the part's listener lock passed.
    m_output = output;
    output->SetWriteListener(this);
    return true;
}

void CClientAudioFeed::Stop() {
    if (m_output != nullptr) {
        // First, while everything the listener uses is still there: no call runs or follows once this
        // returns. A sound module released meanwhile took its listeners with it.
        if (partSoftMixOutput.load() == m_output) m_output->RemoveWriteListener();
        m_output = nullptr;
    }
    if (!m_ready.exchange(false)) return;
    m_channel.OnGetAudioDataStop();
    m_channel.UnInit();
    if (m_resampler) m_resampler->Close();
    FreeBuffers();
}

void CClientAudioFeed::FreeBuffers() {
    m_resampler.reset();
    m_inputBlock.reset();
    m_converted.reset();
    m_outputBlock.reset();
    m_inputRing.reset();
    m_outputRing.reset();
}

bool CClientAudioFeed::Collect(BYTE* ring, int ringBytes, int* writePosition, int* fill, const BYTE* bytes,
                               int count) {
    // A block the ring cannot hold beside what waits in it would overwrite unread bytes.
    if (count > ringBytes - *fill || RingBufferWrite(ring, ringBytes, writePosition, bytes, count) < 0) {
        m_dropped.fetch_add(1);
        return false;
    }
    *fill += count;
    return true;
}

void CClientAudioFeed::OnWriteSoftMixData(const BYTE* data, int size, const BYTE* second, int secondSize,
                                          int tag) {
    const std::atomic<bool>* closing = m_appClosing.load();
    if (closing != nullptr && closing->load()) return;
    m_soundTest.TakeBlock(data, size);
    if (!m_ready.load() || !m_channel.IsAudioWanted()) return;
    if (data == nullptr || size <= 0) return;

    // A refused block is dropped whole: it is not counted, so the blocks after it are not cut short.
    if (Collect(m_inputRing.get(), kInputRingBytes, &m_inWrite, &m_inFill, data, size)) {
        while (m_inFill >= m_inBlock && m_inBlock > 0) {
            (void)RingBufferRead(m_inputRing.get(), kInputRingBytes, &m_inRead, m_inputBlock.get(),
                                 m_inBlock);
            if (m_resampler) {
                int converted = kAudioBlockBytes;
                (void)m_resampler->Process(m_inputBlock.get(), m_inBlock, m_converted.get(), &converted);
                if (converted > 0)
                    (void)Collect(m_outputRing.get(), kOutputRingBytes, &m_outWrite, &m_outFill,
                                  reinterpret_cast<const BYTE*>(m_converted.get()), converted);
                while (m_outFill >= kAudioBlockBytes) {
                    (void)RingBufferRead(m_outputRing.get(), kOutputRingBytes, &m_outRead,
                                         m_outputBlock.get(), kAudioBlockBytes);
                    m_outFill -= kAudioBlockBytes;
                    (void)m_channel.WriteAudioBlock(m_outputBlock.get(), tag);
                }
            }
            m_inFill -= m_inBlock;
        }
    }
    // The block and its description go to the package ring whatever became of its sound above.
    if (m_channel.WritePackage(data, size, second, secondSize) >= 0) {
        m_packagesFailing = false;
    } else if (!m_packagesFailing) {
        m_packagesFailing = true;
        LOG_AT(LOG_ERROR, "CSharedMemory::WritePackage error.");
    }
}
