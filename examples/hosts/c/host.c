/* A host of the MV72 plug-in in plain C. It loads the library, creates the plug-in, imports the
   files named on the command line into an import target of its own, with converters of its own,
   and prints every call it receives, one a line. It needs no header of the plug-in: each table
   is an array of function pointers, called slot by slot in the order docs/hosting.md gives.

   Usage: c-host LIBRARY FILE...   (LIBRARY: the path of MV72.so or MV72.dll) */
#include <locale.h>
#include <math.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#if defined(_WIN32)
#include <windows.h>
#include <oleauto.h>
#else
#include <dlfcn.h>
#endif

/* Every slot is a member function: `this` comes first, and on 32-bit Windows the convention is
   thiscall (this in ECX). On 64-bit Windows and Linux there is one convention. */
#if defined(_WIN32) && defined(__i386__)
#define MEMBER __attribute__((thiscall))
#else
#define MEMBER
#endif

typedef void (*Fn)(void);
#define SLOT(object, n) ((*(Fn**)(object))[n]) /* an object's first word is its table */

/* Prints a text from the plug-in in quotes, as UTF-8 (wchar_t is UTF-16 on Windows). */
static void PrintText(const wchar_t* text) {
    static const int lead[] = {0, 0xC0, 0xE0, 0xF0};
    putchar('"');
    for (; *text; ++text) {
        uint32_t c = (uint32_t)*text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t) * ++text - 0xDC00);
        int extra = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        putchar(lead[extra] | (int)(c >> 6 * extra));
        while (extra-- > 0)
            putchar(0x80 | (int)((c >> 6 * extra) & 0x3F));
    }
    putchar('"');
}

/* A BSTR from the plug-in belongs to the receiver, who frees it. */
static void FreeText(wchar_t* text) {
#if defined(_WIN32)
    SysFreeString(text);
#else
    if (text) /* one malloc block: a 32-bit length, then the characters */
        free((char*)text - sizeof(uint32_t));
#endif
}

/* ---- Converters: counted objects that turn field texts into numbers ---- */

/* A sign, digits and at most `dots` full stops, at least one digit, and nothing else. */
static bool IsNumber(const wchar_t* text, int dots) {
    bool digit = false;
    for (text += *text == L'+' || *text == L'-'; *text; ++text) {
        if (*text == L'.' && dots-- > 0)
            continue;
        if (*text < L'0' || *text > L'9')
            return false;
        digit = true;
    }
    return digit;
}

/* Degrees, minutes and seconds: packed (123.4530 is 123°45'30", further digits are decimals of
   the seconds) or dotted (123.45.30, which the plug-in makes of 123°45`30"). */
static bool ReadDms(const wchar_t* text, double* value) {
    const wchar_t* digits = text + (*text == L'+' || *text == L'-');
    wchar_t* end;
    double d = (double)wcstol(digits, &end, 10), m, s;
    if (*end == L'.' && wcschr(end + 1, L'.')) { /* dotted */
        m = (double)wcstol(end + 1, &end, 10);
        s = wcstod(end + 1, NULL);
    } else { /* packed: the part after the point holds minutes and seconds */
        double rest = (wcstod(digits, NULL) - d) * 100;
        m = floor(rest + 1e-9);
        s = (rest - m) * 100;
    }
    *value = (*text == L'-' ? -1 : 1) * (d + m / 60 + s / 3600);
    return m < 60 && s < 60;
}

typedef struct {
    Fn* vtbl;
    const char* kind;
    int unit;
} Converter;
static int g_references; /* references the plug-in holds on this host's objects */

/* The host's objects live as long as the program, so Release never destroys one. */
static void MEMBER AddRef(void* self) {
    (void)self, ++g_references;
}
static bool MEMBER Release(void* self) {
    return (void)self, --g_references, false;
}
/* Degrees (angle unit 1) and metres (distance unit 0) as they are, gon (4) to degrees, and
   degrees-minutes-seconds (3). */
static bool MEMBER Convert(Converter* self, const wchar_t* text, double* value) {
    bool ok = IsNumber(text, self->unit == 3 ? 2 : 1) && (self->unit != 3 || ReadDms(text, value));
    if (ok && self->unit != 3)
        *value = wcstod(text, NULL) * (self->unit == 4 ? 0.9 : 1);
    printf("%sConverter(%d).Convert(", self->kind, self->unit);
    PrintText(text);
    ok ? printf(") -> %.6f\n", *value) : printf(") -> refused\n");
    return ok;
}
static Fn g_converterTable[] = {(Fn)AddRef, (Fn)Release, (Fn)Convert};
static Converter g_angles[] = {
    {g_converterTable, "Angle", 1}, {g_converterTable, "Angle", 3}, {g_converterTable, "Angle", 4}};
static Converter g_metres = {g_converterTable, "Distance", 0};

/* The factory hands out one reference, which the caller owns, or null for a unit it lacks. */
static void* MEMBER GetAngleConverter(void* self, int unit) {
    Converter* c = unit == 1   ? &g_angles[0]
                   : unit == 3 ? &g_angles[1]
                   : unit == 4 ? &g_angles[2]
                               : NULL;
    printf("GetAngleConverter(%d)\n", unit);
    return c ? (AddRef(c), c) : NULL;
}
static void* MEMBER GetDistanceConverter(void* self, int unit) {
    printf("GetDistanceConverter(%d)\n", unit);
    return unit == 0 ? (AddRef(&g_metres), &g_metres) : NULL;
}
static Fn g_factoryTable[] = {(Fn)AddRef, (Fn)Release, (Fn)GetAngleConverter,
                              (Fn)GetDistanceConverter};
static struct { Fn* vtbl; } g_factory = {g_factoryTable};

/* ---- The import target (not counted) and its extension ---- */

static void* MEMBER GetConverterFactory(void* self) {
    puts("GetConverterFactory()");
    return AddRef(&g_factory), &g_factory;
}
static void* MEMBER GetExtension(void* self, int kind);
static void MEMBER SetCurrentLine(void* self, int line) {
    printf("SetCurrentLine(%d)\n", line);
}
static void MEMBER SetProgress(void* self, float percent) {
    printf("SetProgress(%.2f)\n", percent);
}
static void MEMBER AddAzimuth(void* self, const wchar_t* point, const wchar_t* azimuthPoint) {
    fputs("AddAzimuth(", stdout), PrintText(point), fputs(", ", stdout), PrintText(azimuthPoint);
    puts(")");
}
/* Text and value operations print their name and argument. */
#define TEXT_OPERATION(name)                                                                       \
    static void MEMBER name(void* self, const wchar_t* text) {                                     \
        fputs(#name "(", stdout), PrintText(text), puts(")");                                      \
    }
#define VALUE_OPERATION(name)                                                                      \
    static void MEMBER name(void* self, double value) {                                            \
        printf(#name "(%.6f)\n", value);                                                           \
    }
/* clang-format off */
TEXT_OPERATION(BeginFile)        TEXT_OPERATION(ReportError)         TEXT_OPERATION(SelectPoint)
TEXT_OPERATION(SetPointCode)     TEXT_OPERATION(BeginStation)        TEXT_OPERATION(SetDate)
TEXT_OPERATION(BeginObservation) TEXT_OPERATION(SetNote)
VALUE_OPERATION(SetX)            VALUE_OPERATION(SetY)               VALUE_OPERATION(SetZ)
VALUE_OPERATION(SetAzimuth)      VALUE_OPERATION(SetInstrumentHeight)
VALUE_OPERATION(SetVerticalAngle) VALUE_OPERATION(SetHorizontalAngle) VALUE_OPERATION(SetTargetHeight)
VALUE_OPERATION(SetSlopeDistance) VALUE_OPERATION(SetHeightDifference)
VALUE_OPERATION(SetHorizontalDistance)

/* The target's table: slot 0 GetConverterFactory to slot 22 SetHorizontalDistance. */
static Fn g_targetTable[] = {
    (Fn)GetConverterFactory, (Fn)BeginFile, (Fn)SetCurrentLine, (Fn)ReportError, (Fn)SetProgress,
    (Fn)GetExtension, (Fn)SelectPoint, (Fn)SetX, (Fn)SetY, (Fn)SetZ, (Fn)AddAzimuth,
    (Fn)SetAzimuth, (Fn)SetPointCode, (Fn)BeginStation, (Fn)SetDate, (Fn)SetInstrumentHeight,
    (Fn)BeginObservation, (Fn)SetVerticalAngle, (Fn)SetHorizontalAngle, (Fn)SetTargetHeight,
    (Fn)SetSlopeDistance, (Fn)SetHeightDifference, (Fn)SetHorizontalDistance};
/* clang-format on */
static Fn g_extensionTable[] = {(Fn)SetNote};
static struct { Fn* vtbl; } g_target = {g_targetTable}, g_extension = {g_extensionTable};

static void* MEMBER GetExtension(void* self, int kind) {
    printf("GetExtension(%d)\n", kind);
    return kind == 1 ? &g_extension : NULL;
}

/* ---- The file list (not counted): the paths from the command line, as wide texts ---- */

typedef struct {
    Fn* vtbl;
    wchar_t** paths;
    int count, current;
} FileList;
static bool MEMBER HasCurrent(FileList* self) {
    return self->current < self->count;
}
static void MEMBER MoveNext(FileList* self) {
    self->current += self->current < self->count;
}
static const wchar_t* MEMBER GetCurrent(FileList* self) {
    return self->paths[self->current];
}
static void MEMBER Reset(FileList* self) {
    self->current = 0;
}
static Fn g_fileListTable[] = {(Fn)HasCurrent, (Fn)MoveNext, (Fn)GetCurrent, (Fn)Reset};

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: c-host LIBRARY FILE...\n");
        return 2;
    }
    setlocale(LC_CTYPE, ""); /* command-line bytes to wide texts; numbers stay in the C locale */
#if defined(_WIN32)
    HMODULE library = LoadLibraryA(argv[1]);
    void* (*create)(void) =
        library ? (void* (*)(void))(void*)GetProcAddress(library, "CreatePlugin") : NULL;
#else
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void* (*create)(void) = library ? (void* (*)(void))dlsym(library, "CreatePlugin") : NULL;
#endif
    void* plugin = create ? create() : NULL; /* one reference, ours */
    if (!plugin) {
        fprintf(stderr, "c-host: cannot load the plug-in from %s\n", argv[1]);
        return 3;
    }

    wchar_t* name = ((wchar_t * (MEMBER*)(void*)) SLOT(plugin, 3))(plugin);   /* GetName */
    wchar_t* filter = ((wchar_t * (MEMBER*)(void*)) SLOT(plugin, 9))(plugin); /* GetFileFilter */
    fputs("plug-in ", stdout), PrintText(name), fputs(" for ", stdout), PrintText(filter), puts("");
    FreeText(name), FreeText(filter);

    FileList files = {g_fileListTable, calloc((size_t)argc, sizeof(wchar_t*)), argc - 2, 0};
    for (int i = 2; i < argc; ++i) {
        size_t length = mbstowcs(NULL, argv[i], 0) + 1;
        files.paths[i - 2] = calloc(length ? length : 1, sizeof(wchar_t));
        if (length)
            mbstowcs(files.paths[i - 2], argv[i], length);
    }
    ((void(MEMBER*)(void*, void*, void*))SLOT(plugin, 11))(plugin, &files, &g_target); /* Import */

    ((bool(MEMBER*)(void*))SLOT(plugin, 1))(plugin); /* Release: our reference, the last */
    printf("host objects still referenced: %d\n", g_references);
    for (int i = 0; i < files.count; ++i)
        free(files.paths[i]);
    free(files.paths);
#if defined(_WIN32)
    FreeLibrary(library);
#else
    dlclose(library);
#endif
    return 0;
}
