/* The speed limit of the text export: a plain C program's way of writing a
 * set as tab-separated text. The set's files are mapped, lines are formed
 * with integer arithmetic (local time looked up once a minute) and written in
 * 64 KiB blocks. bench_export_speed runs it beside kvpc's export and checks
 * that both write the same bytes. */
#include "export_reference.h"

#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Turns the mapped member files of a set into text lines, one per record, collected in a buffer
   and written out in blocks. The export maps just the files its columns need, takes the shortest
   as the record count, then formats each line from the same index in every file. A failed mapping
   or write makes the result -1. */
static const unsigned char* map_member(const char* set, int i, size_t* size)
{
    char path[4096];
    size_t n = strlen(set);
    if (n == 0 || n >= sizeof path)
        return NULL;
    memcpy(path, set, n + 1);
    /* The set name's last character selects the member: BENCH1000.cvt gives .cvt for the times and
       .cv3 for channel 3. */
    path[n - 1] = i == 0 ? 't' : (char)('0' + i);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return NULL;
    struct stat st;
    /* Requiring the 256-byte header keeps the later size - 256 from wrapping below zero. */
    if (fstat(fd, &st) != 0 || st.st_size < 256) {
        close(fd);
        return NULL;
    }
    void* p = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    /* The mapping stays valid after its descriptor is closed. */
    close(fd);
    if (p == MAP_FAILED)
        return NULL;
    *size = (size_t)st.st_size;
    return (const unsigned char*)p;
}

static char* put_sample(char* p, int raw, int d)
{
    unsigned code = (uint16_t)raw;
    /* High bytes 0x80 and 0x7F mark text states, not numbers, so they must be tested before the
       sign is interpreted. */
    if ((code >> 8) == 0x80) {
        memcpy(p, "  open ", 7);
        return p + 7;
    }
    if ((code >> 8) == 0x7F) {
        memcpy(p, "  short", 7);
        return p + 7;
    }
    int v = (int16_t)code;
    unsigned m = v < 0 ? (unsigned)-v : (unsigned)v;
    char s[16];
    int k = 16, digits = 0;
    /* Digits are formed from the right, continuing past zero until one stands before the point:
       raw 5 with d = 2 gives 0.05. */
    do {
        if (d > 0 && digits == d)
            s[--k] = '.';
        s[--k] = (char)('0' + m % 10);
        m /= 10;
        ++digits;
    } while (m || digits <= d);
    if (v < 0)
        s[--k] = '-';
    int len = 16 - k;
    /* Up to six characters are right-aligned and followed by a space, as in "  0.05 "; longer ones
       such as -325.12 go out whole, without it. */
    if (len <= 6) {
        memset(p, ' ', (size_t)(6 - len));
        memcpy(p + 6 - len, s + k, (size_t)len);
        p[6] = ' ';
        return p + 7;
    }
    memcpy(p, s + k, (size_t)len);
    return p + len;
}

static char* put2(char* p, int n)
{
    p[0] = (char)('0' + n / 10);
    p[1] = (char)('0' + n % 10);
    return p + 2;
}

long kv_reference_export(const char* set, const char* out, int point, int with_time,
                         const int* channel, const int* decimals)
{
    const unsigned char* file[9] = {0};
    size_t size[9] = {0};
    long records = -1;
    for (int i = 0; i < 9; ++i) {
        if (i == 0 ? !with_time : !channel[i])
            continue;
        file[i] = map_member(set, i, &size[i]);
        if (!file[i])
            return -1;
        long n = (long)((size[i] - 256) / (i == 0 ? 4 : 2));
        /* The shortest chosen file sets the count, so no column is read past its mapping. With
           neither times nor a channel chosen it stays -1 and no line is written. */
        if (records < 0 || n < records)
            records = n;
    }
    int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return -1;
    /* The buffer is tested only after a whole line, so the 1024 spare bytes must hold the longest
       line. */
    static char buf[65536 + 1024];
    char* p = buf;
    /* This empty interval forces a local time lookup for the first record. */
    time_t minute = 1, minute_end = 0;
    struct tm tm_minute;
    for (long j = 0; j < records; ++j) {
        char* line = p;
        if (point) {
            char s[24];
            int k = 24;
            unsigned long n = (unsigned long)j;
            do {
                s[--k] = (char)('0' + n % 10);
                n /= 10;
            } while (n);
            memcpy(p, s + k, (size_t)(24 - k));
            p += 24 - k;
        }
        if (with_time) {
            const unsigned char* q = file[0] + 256 + 4 * j;
            time_t t = (time_t)(int32_t)((uint32_t)q[0] | (uint32_t)q[1] << 8 | (uint32_t)q[2] << 16 | (uint32_t)q[3] << 24);
            if (p != line)
                *p++ = '\t';
            /* Only leaving the cached minute, in either direction, costs a lookup; within it the
               seconds are just t - minute. */
            if (t < minute || t >= minute_end) {
                localtime_r(&t, &tm_minute);
                minute = t - tm_minute.tm_sec;
                minute_end = minute + 60;
            }
            int y = tm_minute.tm_year + 1900;
            p[0] = (char)('0' + y / 1000);
            p[1] = (char)('0' + y / 100 % 10);
            p[2] = (char)('0' + y / 10 % 10);
            p[3] = (char)('0' + y % 10);
            p[4] = '/';
            p = put2(p + 5, tm_minute.tm_mon + 1);
            *p++ = '/';
            p = put2(p, tm_minute.tm_mday);
            *p++ = ' ';
            p = put2(p, tm_minute.tm_hour);
            *p++ = ':';
            p = put2(p, tm_minute.tm_min);
            *p++ = ':';
            p = put2(p, (int)(t - minute));
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (!channel[ch])
                continue;
            const unsigned char* q = file[ch] + 256 + 2 * j;
            /* A tab goes before every column but the line's first, whichever columns are chosen. */
            if (p != line)
                *p++ = '\t';
            p = put_sample(p, (int16_t)(q[0] | q[1] << 8), decimals[ch]);
        }
        *p++ = '\r';
        *p++ = '\n';
        if (p - buf >= 65536) {
            /* A short write counts as failure, and records = -1 also ends the loop. */
            if (write(fd, buf, (size_t)(p - buf)) != p - buf)
                records = -1;
            p = buf;
        }
    }
    if (p > buf && write(fd, buf, (size_t)(p - buf)) != p - buf)
        records = -1;
    close(fd);
    for (int i = 0; i < 9; ++i)
        if (file[i])
            munmap((void*)file[i], size[i]);
    return records;
}
