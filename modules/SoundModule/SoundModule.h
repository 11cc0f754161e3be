// The sound module stand-in (bin/VexaSoundModule.so): its manager and parts over the sound layer and the
// media player, exported as CreateSoundModuleManagerObject and CreateConvertObject. The choices it makes
// where the interfaces leave them open:
//
// - Init starts the sound layer; without a server the module runs silent (the layer's Warning, still 0).
//   InitMixer is 0 only with a server; InitSoftMixOutput always 0; InitGradeModule answers 1 and
//   GetIPartGrade null, as scoring is not here. Release stops every player and stream before anything is
//   freed.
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
// - The voice is mixed as captured: EnableEffects, SetParameter ("LINE_" names: 0) and SetStringParameter
//   ("LINE_reverbIRSelect" with "KTV", "HIFI" or "CD": 0) answer as the callers expect and change nothing
//   yet.
// - Song open modes: 0 the vocal on the left and the accompaniment on the right; 1 plain stereo; 2 and 3 two
//   audio streams, the accompaniment second (2) or first (3). SetPause is the vocal switch (true: the
//   accompaniment), not a pause. Open answers 1 for no path or an unknown mode, 2 for a missing file or not
//   media, 3 when the server has no sink, 4 when no sound can be decoded. GetPosition is what has been heard.
//   SetInitialState: stereo, the vocal, key shift off (key shift is kept as a setting).
// - SetSongIdle(false) keeps the media file's and the background video's sound out of the mix (it is still
//   taken at the device's pace, so their pictures keep time). Statuses: 5 opening, 1 playing, 3 paused,
//   2 stopped, 4 ended, on the player's thread; an opened clip replaces the one playing.
// - Soft-mix output: GetFormat 44100, 2, 16, 8192 (bytes of a 2048-frame block), 16 (bytes of the second
//   block: SoftMixBlockInfo); the write listener's tag is the block's sequence number.
// - CreateConvertObject: Convert mode 0 saves the picture at the grab point (default 1 s, or a share of the
//   length once SetGrabPoint was called) at most the output size (default 320 x 240) as JPEG, PNG or BMP by
//   the target's extension, at once; mode 1 does the same on a worker thread and answers at once, Release
//   waiting for it.
#pragma once
