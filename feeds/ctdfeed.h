// The CTD feed: one record per poll from the CTD's TCP stream.
#pragma once

class CNetSocket;

// Takes what one receive delivers (at most 80 bytes, never waiting) and scans it from its
// first byte as a record into ctd[0..6]. Returns 1 when seven numbers were read and salinity
// computed from them; 0 when nothing was queued, the peer closed, or fewer than seven were
// read, in which case the numbers read before the scan stopped are stored and salinity is
// unchanged.
int ReadCtdFeed(CNetSocket& sock, float ctd[7], double& salinity);
