/* The C reference export (export_reference.c). */
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
/* Writes the whole set (the columns chosen: record number, time, channels
 * channel[1..8] with decimals[1..8]) into out; the number of records, or -1. */
long kv_reference_export(const char* set, const char* out, int point, int with_time,
                         const int* channel, const int* decimals);
#ifdef __cplusplus
}
#endif
