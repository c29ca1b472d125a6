// Whether the files of the open set hold different numbers of records: a
// member cut short, or the mix of two sets that a replacement cut short by
// an older program left. Such a set still opens (as far as its shortest
// member reaches), but what is made from it (an export, a copy, a print,
// statistics) would rest on part of the set, so those ask first.
#pragma once

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

struct CMemberLengths {
    int iShortest = -1, iLongest = -1;  // file indexes (0 the time file)
    int64_t nShortest = 0, nLongest = 0;  // their records
    int IsUneven() const { return iShortest >= 0 && nShortest < nLongest; }
};

// The shortest and longest of the time file and the stored channels that
// exist (a missing channel is left out: it is no part of the set's records).
CMemberLengths MemberLengthsOf(const CKVPCDoc& doc);

// 1 to go on: the members are even, or the user agreed (OK) to use the
// records all of them hold.
int ConfirmUnevenSet(const CKVPCDoc& doc, CUiServices* pUi);
