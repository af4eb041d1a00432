// The pressure depth feed: one line per poll from the depth sensor's TCP stream.
#pragma once

class CNetSocket;

// How long a line that has begun may take to complete. The peer sends each line whole, so
// its rest is normally queued already; the bound only stops a peer that halts mid-line
// from holding the poll.
constexpr int kDepthLineWaitMs = 20;

// Reads one line from the feed's non-blocking stream and converts it. Returns 1 when it
// did: depth in metres, bDepthValid 1. Returns 0 otherwise: with both unchanged when
// nothing was queued, the peer closed, the line did not end within waitMs of its '*' or
// reached kDepthLineCap bytes; with bDepthValid 0 (depth unchanged) when the line had a
// wrong prefix or no number. Waits only once a '*' has arrived, and then for at most waitMs.
int ReadDepthFeed(CNetSocket& sock, double& depth, int& bDepthValid, int waitMs = kDepthLineWaitMs);
