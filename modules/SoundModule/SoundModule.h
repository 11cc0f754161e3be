// The sound module stand-in (bin/VexaSoundModule.so): its manager and parts over the sound layer and the
// media player, exported as CreateSoundModuleManagerObject and CreateConvertObject. The choices it makes
// where the interfaces leave them open:
//
// - Init starts the sound layer; without a server the module runs silent (the layer's Warning, still 0).
//   InitMixer is 0 only with a server; InitSoftMixOutput always 0; InitGradeModule 0 after Init (the
//   program folder is not used), and GetIPartGrade is null outside InitGradeModule .. UninitGradeModule.
//   Release stops every player and stream before anything is freed.
// - One mix at 44100 Hz, stereo, 16-bit. The streams start with IPartBase::Start or the first Play of any
//   player, and stop with IPartBase::Stop; while none runs the players are paced by the program's clock and
//   their sound is measured and dropped.
// - Device lists: the server's sinks, and its sources without monitors, by description (cut at a character
//   boundary to 255 bytes, equal ones numbered " (2)", " (3)"); owned by the module until the next call of
//   the same getter. Empty without a server. OpenDevices takes a listed name or null (the server's default);
//   an unlisted name gives 1 and changes nothing. Running streams move to the new devices.
// - Software mixing (SetMicMode(true), StartSoftMixing): the device and the soft-mix output carry the music
//   and the voice. Hardware mixing: music only, the voice only measured. Listen-through
//   (IPartAudio::EnableLevelMonitor) adds the voice to the device; -1 when there is no capture device. Two
//   loud sources saturate, never wrap.
// - Levels: the peak of the last 50 ms, x 100 of full scale, from the delivery thread (microphone while the
//   capture stream runs, music for the song and the test play). StartLevelMonitor keeps the capture stream
//   running without the mix.
// - The microphone's volume and mute are the capture device's own. CheckMicrophone is true when the device
//   delivers within a second. StartSoftMixing takes a name (null: the current microphone), answers the
//   capture list and the chosen index, and is false when there is no such microphone.
// - The voice path (VoiceChain): capture, noise suppression, the pitch tap, then while EnableEffects(true)
//   the equaliser, exciter, compressor, echo and reverb, then the mix. Effects start off, and off the voice
//   reaches the mix exactly as captured. With effects on the voice is processed as one mono channel.
//   SetParameter answers 0 when the value is taken and 1 for an unknown name, a value out of range or not
//   finite (nothing changes then); switches take exactly 0 or 1, step counts and presets whole numbers. The
//   chain owns every value: each is checked once, on the caller's thread, and reaches the sound thread as
//   settings prepared there. The sound thread flushes numbers too small to hear to zero while the chain runs.
// - Noise suppression: "LINE_enableNS" runs speexdsp's denoiser (at most 30 dB down, no gain control) in
//   frames of 512 samples, so the voice is one frame late while it is on; off at start. The tap hears the
//   voice after it, with the effects off too.
// - Equaliser: "LINE_EQ_bandGain0".."9", -10..+10 dB, peaking sections (cookbook, Q 2) at 60, 170, 370, 600,
//   1k, 3k, 6k, 12k, 14k and 16 kHz; flat at start. The preset table lives in the engine (shared with the
//   settings through interfaces/EqualizerPresets.h): "LINE_EQ_presetStyle" 1..6 loads a preset's ten gains,
//   as the settings' push sends the number without them; 0 keeps the gains as they are.
// - Exciter: "LINE_BBE_lowIndex" 0..5 lifts the bass by 1.5 dB a step (a low shelf whose half-gain point is
//   300 Hz, so that all below 150 Hz is lifted); "LINE_BBE_highIndex" 0..5 adds overtones made by a soft
//   tanh curve from the band above 3 kHz, 0.12 of them a step. 0 leaves the band as it is; 0 / 0 at start.
// - Compressor: "LINE_Compressor_output" -20..0 dB is the threshold, "LINE_Compressor_ratio" 2..11 the ratio
//   above it; a peak follower with 5 ms attack and 100 ms release, hard knee, no make-up gain; -2 dB and 4 at
//   start.
// - Echo: "LINE_Delay_interTime" 0.10..0.50 s spaces the repeats, "LINE_Delay_totalTime" 0.10..3.00 s is
//   the time over which they fall by 60 dB (each repeat is the last times a constant); 0.17 s and 0.5 s at
//   start. It runs before the reverb, and only with it.
// - Reverb: "LINE_enableReverb" switches echo and reverb (on at start). "LINE_reverbIRSelect" chooses the
//   room: "KTV" a small room (RT60 1.2 s), "HIFI" a concert hall (2.2 s), "CD" a studio (0.6 s); another text
//   logs an Error line and answers 1. Our impulse responses are made in code from a fixed seed (a silent gap,
//   a dozen early reflections, a decaying noise tail) with a quarter of the direct sound's energy.
//   "LINE_reverbType" 1 (quality, at start) convolves with the room's response (partitioned FFT), 0 (speed)
//   runs a Freeverb-style comb and allpass bank tuned to the same rooms, scaled so that its loudest sample is
//   -3 dB. Dry and wet gains: "LINE_dryVolume" / "LINE_reverbVolume" 0..200 percent for quality (100 / 80 at
//   start), "LINE_Reverb_dryDB" / "LINE_Reverb_wetDB" -50..0 dB for speed (0 / -30 at start). A new room or
//   algorithm is built off the audio thread and cross-fades in over 10 ms; a gain moves across one 10 ms
//   quantum. The start-up room is HIFI, as the settings' default. A reverb switched off (or with the effects)
//   comes back silent, not with the room as it stopped; so does the echo.
// - Key shift (the song only): SoundTouch shifts the pitch by -12..+12 semitones and keeps the tempo; other
//   values are ignored. It runs on the song player's thread; the song's position counts only what has come
//   out of it, so it leaves out SoundTouch's delay. Off (at start and after SetInitialState, shift 0), the
//   song passes untouched; switching off hands on what SoundTouch still holds, then the song as it is.
// - Song open modes: 0 the vocal on the left and the accompaniment on the right; 1 plain stereo; 2 and 3 two
//   audio streams, the accompaniment second (2) or first (3). SetPause is the vocal switch (true: the
//   accompaniment), not a pause. Open answers 1 for no path or an unknown mode, 2 for a missing file or not
//   media, 3 when the server has no sink, 4 when no sound can be decoded. GetPosition is what has been heard.
//   SetInitialState: stereo, the vocal, key shift off at 0 semitones.
// - SetSongIdle(false) keeps the media file's and the background video's sound out of the mix (it is still
//   taken at the device's pace, so their pictures keep time). Statuses: 5 opening, 1 playing, 3 paused,
//   2 stopped, 4 ended, on the player's thread; an opened clip replaces the one playing.
// - Soft-mix output: GetFormat 44100, 2, 16, 8192 (bytes of a 2048-frame block), 16 (bytes of the second
//   block: SoftMixBlockInfo); the write listener's tag is the block's sequence number.
// - Scoring (GradePart, SongScorer): LoadPitchData reads our "VEXAPITCH 1" file (PitchFile.h); every
//   handle stays valid until UninitGradeModule, the newest is the one scored. After Enable(1) the song
//   player's song is scored against it while it plays: OnLineGrade every 40 ms, OnSongGrade once after the
//   last row (or when the song ends first). SetStartOptionA/B are kept and change nothing.
// - CreateConvertObject: Convert mode 0 saves the picture at the grab point (default 1 s, or a share of the
//   length once SetGrabPoint was called) at most the output size (default 320 x 240) as JPEG, PNG or BMP by
//   the target's extension, at once; mode 1 does the same on a worker thread and answers at once, Release
//   waiting for it.
#pragma once
