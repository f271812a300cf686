#pragma once

/// The encoding of an MP3 stream: sample rate, constant bit rate and channel count.
struct Mp3Format
{
    int sampleRate = 44100;
    int bitrateKbps = 128;
    int channels = 2;
};
