/* The plug-in's tables seen from C, slot by slot, without the C++ headers: a slot moved by a
   header edit fails here. Loads the library built beside this program. */
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "MV72Version.h"

#if defined(_WIN32)
#include <windows.h>
#include <oleauto.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

/* Each CHECK increments one of these counters. main prints both and exits with 1 if any check
   failed. */
static int g_passed, g_failed;

/* A failing check is counted and printed but does not stop the run, so later slots are still
   exercised. */
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            ++g_passed;                                                                            \
        } else {                                                                                   \
            ++g_failed;                                                                            \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond);                     \
        }                                                                                          \
    } while (0)

/* Member operations use the platform's member-function convention: thiscall on 32-bit
   Windows (this in ECX, the other arguments on the stack, popped by the callee), as an
   MSVC-built host calls them; elsewhere there is one convention. */
#if defined(_WIN32) && defined(__i386__)
#define MEMBER __attribute__((thiscall))
#else
#define MEMBER
#endif

/* SLOT reads the object's first word as a pointer to its table of functions and yields entry n.
   Every call below casts that entry to the exact signature expected in that slot. */
typedef void (*Fn)(void);
#define SLOT(obj, n) ((*(Fn**)(obj))[n])

/* System strings, as the other side lays them out. */
#if defined(_WIN32)
static wchar_t* NewText(const wchar_t* s) {
    return SysAllocString(s);
}
static void FreeText(wchar_t* s) {
    SysFreeString(s);
}
#else
/* Builds the length-prefixed layout: a 32-bit byte count, then the characters and a terminator,
   returning a pointer past the prefix. For L"50" with a 4-byte wchar_t, bytes is 8 and the block
   is 4 + 8 + 4 = 16 bytes. */
static wchar_t* NewText(const wchar_t* s) {
    uint32_t bytes = (uint32_t)(wcslen(s) * sizeof(wchar_t));
    char* block = malloc(sizeof bytes + bytes + sizeof(wchar_t));
    memcpy(block, &bytes, sizeof bytes);
    memcpy(block + sizeof bytes, s, bytes + sizeof(wchar_t));
    return (wchar_t*)(block + sizeof bytes);
}
/* Steps back over the 4-byte prefix to free the block that NewText allocated, and accepts null
   like SysFreeString does. */
static void FreeText(wchar_t* s) {
    if (s)
        free((char*)s - sizeof(uint32_t));
}
#endif

/* Frees the text in every case, so a returned string is released even when the comparison fails. A
   null text counts as a mismatch. */
static bool TakeTextEquals(wchar_t* text, const wchar_t* expected) {
    bool same = text && wcscmp(text, expected) == 0;
    FreeText(text);
    return same;
}

/* ---- host objects in C ---- */

typedef struct {
    /* Each host struct starts with its table pointer, so SLOT works on it exactly as the plug-in
       would. */
    Fn* vtbl;
    int reads;
    int stored;
} Reader;
static wchar_t* MEMBER ReaderReadString(Reader* self, const wchar_t* key, const wchar_t* def) {
    (void)self, (void)key, (void)def;
    return NULL;
}
/* Only CodeStartPos is answered from stored, and every other key gets the plug-in's own default.
   reads counts both calls. */
static int MEMBER ReaderReadInt(Reader* self, const wchar_t* key, int def) {
    ++self->reads;
    return wcscmp(key, L"CodeStartPos") == 0 ? self->stored : def;
}
static Fn g_readerVtbl[] = {(Fn)ReaderReadString, (Fn)ReaderReadInt};

typedef struct {
    Fn* vtbl;
    int codeStartPos;
    int mode;
} Writer;
static void MEMBER WriterWriteString(Writer* self, const wchar_t* key, const wchar_t* value) {
    (void)self, (void)key, (void)value;
}
/* Only the two known keys are recorded. Writer starts at -1 so that a key never written stays
   visible. */
static void MEMBER WriterWriteInt(Writer* self, const wchar_t* key, int value) {
    if (wcscmp(key, L"CodeStartPos") == 0)
        self->codeStartPos = value;
    else if (wcscmp(key, L"vAnglvDist") == 0)
        self->mode = value;
}
static Fn g_writerVtbl[] = {(Fn)WriterWriteString, (Fn)WriterWriteInt};

typedef struct {
    Fn* vtbl;
    int resets, hasCurrent, others;
} EmptyList;
/* HasCurrent always answers false and counts its calls, while others counts MoveNext and
   GetCurrent. The test therefore shows the list was checked but never stepped. */
static bool MEMBER ListHasCurrent(EmptyList* self) {
    return ++self->hasCurrent, false;
}
static void MEMBER ListMoveNext(EmptyList* self) {
    ++self->others;
}
static const wchar_t* MEMBER ListGetCurrent(EmptyList* self) {
    return ++self->others, NULL;
}
static void MEMBER ListReset(EmptyList* self) {
    ++self->resets;
}
static Fn g_listVtbl[] = {(Fn)ListHasCurrent, (Fn)ListMoveNext, (Fn)ListGetCurrent, (Fn)ListReset};

typedef struct {
    Fn* vtbl;
    /* Slots 3, 5 and 7 all point at ViewHostOwn, so hostOwn counts calls to those entries. The
       checks expect it to stay 0. */
    int categories, texts, combos, messages, hostOwn;
    int values[4];
    bool item0Ok, item1Ok;
    int selected;
    const wchar_t* propertyText;
    int comboValue;
} View;
static void MEMBER ViewAddCategory(View* self, const wchar_t* caption) {
    (void)caption;
    ++self->categories;
}
static void MEMBER ViewAddTextProperty(View* self, int id, bool flag, const wchar_t* label,
                                       const wchar_t* text) {
    (void)label;
    /* Counts only the expected call: id 0, flag set, and text "22". */
    self->texts += id == 0 && flag && wcscmp(text, L"22") == 0;
}
static bool MEMBER ViewAddComboProperty(View* self, int id, bool flag, const wchar_t* label,
                                        void* entries, int selected) {
    (void)label;
    /* Walks the plug-in's enumerator through its slots: Reset 3, HasCurrent 0, GetCurrent 2,
       MoveNext 1. It reads value slot 2 and text slot 3 of each item. n < 4 bounds writes to
       values. */
    int n = 0;
    ((void(MEMBER*)(void*))SLOT(entries, 3))(entries);                      /* Reset */
    while (((bool(MEMBER*)(void*))SLOT(entries, 0))(entries) && n < 4) {    /* HasCurrent */
        void* item = ((void*(MEMBER*)(void*))SLOT(entries, 2))(entries);    /* GetCurrent */
        self->values[n] = ((int(MEMBER*)(void*))SLOT(item, 2))(item);       /* GetValue */
        wchar_t* text = ((wchar_t * (MEMBER*)(void*)) SLOT(item, 3))(item); /* GetText */
        if (n == 0)
            self->item0Ok = TakeTextEquals(text, L"Вертикальный угол, наклонное рас\x0063тояние");
        else
            self->item1Ok = TakeTextEquals(text, L"Превышение и горизонтальное проложение");
        ++n;
        ((void(MEMBER*)(void*))SLOT(entries, 1))(entries); /* MoveNext */
    }
    /* The combo counts only for id 1 with the flag set and exactly two items. */
    self->combos += id == 1 && flag && n == 2;
    self->selected = selected;
    return true;
}
static void MEMBER ViewHostOwn(View* self) {
    ++self->hostOwn;
}
static void MEMBER ViewGetPropertyText(View* self, int id, wchar_t** text) {
    /* Fills the text only for id 0, and only when the plug-in passed in a null pointer. The
       plug-in then owns the new string. */
    if (id == 0 && *text == NULL)
        *text = NewText(self->propertyText);
}
static void MEMBER ViewGetComboValue(View* self, int id, int* value) {
    if (id == 1)
        *value = self->comboValue;
}
/* Counts only the exact range message under the exact caption, so any other wording leaves
   messages unchanged. */
static void MEMBER ViewShowMessage(View* self, const wchar_t* text, const wchar_t* caption) {
    self->messages += wcscmp(caption, L"Ошибка") == 0 &&
                      wcscmp(text, L"Позиция должна быть числом в интервале от 1 до 39") == 0;
}
static Fn g_viewVtbl[] = {(Fn)ViewAddCategory,   (Fn)ViewAddTextProperty, (Fn)ViewAddComboProperty,
                          (Fn)ViewHostOwn,       (Fn)ViewGetPropertyText, (Fn)ViewHostOwn,
                          (Fn)ViewGetComboValue, (Fn)ViewHostOwn,         (Fn)ViewShowMessage};

/* ---- the library ---- */

static void* CreateFromLibrary(void) {
#if defined(_WIN32)
    /* On Windows the library is loaded by bare name through the system's search order. */
    HMODULE library = LoadLibraryW(L"MV72.dll");
    if (!library)
        return NULL;
    void* (*create)(void) = (void* (*)(void))(void*)GetProcAddress(library, "CreatePlugin");
#else
    char path[4096];
    /* readlink does not terminate the path, so path[n] is set by hand. The 16 spare bytes leave
       room to put "MV72.so" after the last slash in place of the program's own name. */
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 16);
    if (n <= 0)
        return NULL;
    path[n] = '\0';
    strcpy(strrchr(path, '/') + 1, "MV72.so");
    void* library = dlopen(path, RTLD_NOW);
    if (!library)
        return NULL;
    void* (*create)(void) = (void* (*)(void))dlsym(library, "CreatePlugin");
#endif
    /* A missing export gives null rather than a call through a null pointer. */
    return create ? create() : NULL;
}

int main(void) {
    void* plugin = CreateFromLibrary();
    CHECK(plugin != NULL);
    if (!plugin)
        return 1;

    /* 0 AddRef, 1 Release */
    ((void(MEMBER*)(void*))SLOT(plugin, 0))(plugin);
    /* The AddRef above added a reference, so this Release drops back to the one from CreatePlugin
       and must not report destruction. */
    CHECK(((bool(MEMBER*)(void*))SLOT(plugin, 1))(plugin) == false);

    /* 2 GetInterface */
    void*(MEMBER * getInterface)(void*, int) = (void*(MEMBER*)(void*, int))SLOT(plugin, 2);
    /* Type 2 returns the object itself with one more reference, which the next Release drops. Type
       3 returns null and adds none. */
    CHECK(getInterface(plugin, 2) == plugin);
    CHECK(((bool(MEMBER*)(void*))SLOT(plugin, 1))(plugin) == false);
    CHECK(getInterface(plugin, 3) == NULL);

    /* 3 GetName, 9 GetFileFilter, 10 GetFormatName */
    CHECK(TakeTextEquals(((wchar_t * (MEMBER*)(void*)) SLOT(plugin, 3))(plugin), L"MV72"));
    CHECK(TakeTextEquals(((wchar_t * (MEMBER*)(void*)) SLOT(plugin, 9))(plugin), L"*.txt"));
    CHECK(TakeTextEquals(((wchar_t * (MEMBER*)(void*)) SLOT(plugin, 10))(plugin), L"MV72"));

    /* 4 GetId: Windows compilers return structures from members through a pointer after this
       (on 32-bit the first stack argument, with this in ECX), and get the pointer back */
    const unsigned char expected[16] = {0x0C, 0x72, 0xD2, 0x79, 0x0B, 0x03, 0xCE, 0x41,
                                        0xB9, 0x28, 0xC0, 0xF8, 0x23, 0x6B, 0x37, 0x1D};
#if defined(_WIN32)
    GUID id;
    /* The caller supplies the result buffer as the first argument after this, and the callee
       returns that same address. */
    CHECK(((GUID * (MEMBER*)(void*, GUID*)) SLOT(plugin, 4))(plugin, &id) == &id);
#else
    typedef struct {
        uint32_t d1;
        uint16_t d2, d3;
        uint8_t d4[8];
    } Guid;
    /* Elsewhere the structure comes back by value, laid out with the same 16 bytes as the Windows
       type. */
    Guid id = ((Guid(MEMBER*)(void*))SLOT(plugin, 4))(plugin);
#endif
    CHECK(memcmp(&id, expected, 16) == 0);

    /* 5 GetVersion */
    CHECK(((int(MEMBER*)(void*))SLOT(plugin, 5))(plugin) == MV72_VERSION_MAJOR);

    /* 6 LoadSettings, 7 SaveSettings */
    Reader reader = {g_readerVtbl, 0, 100};
    ((void(MEMBER*)(void*, void*))SLOT(plugin, 6))(plugin, &reader);
    /* LoadSettings reads both keys. With 100 stored for CodeStartPos, the save gives 100 and the
       mode default 0. */
    CHECK(reader.reads == 2);
    Writer writer = {g_writerVtbl, -1, -1};
    ((void(MEMBER*)(void*, void*))SLOT(plugin, 7))(plugin, &writer);
    CHECK(writer.codeStartPos == 100 && writer.mode == 0);
    /* Reloading with 22 puts the position back, so FillList later shows "22", which
       ViewAddTextProperty requires. */
    reader.stored = 22;
    ((void(MEMBER*)(void*, void*))SLOT(plugin, 6))(plugin, &reader);

    /* 11 Import with an empty list */
    EmptyList list = {g_listVtbl, 0, 0, 0};
    ((void(MEMBER*)(void*, void*, void*))SLOT(plugin, 11))(plugin, &list, NULL);
    /* Import gets a null target; an empty list must never reach it. */
    CHECK(list.resets == 1 && list.hasCurrent == 1 && list.others == 0);

    /* 8 GetPropertyListViewController, then its table: 0 FillList, 1 ValidateProperty,
       2 Query, 3 ApplyProperties, 4 Notify */
    void* controller = ((void*(MEMBER*)(void*))SLOT(plugin, 8))(plugin);
    CHECK(controller != NULL && controller != plugin);
    /* The view starts with "50" as the position text and 1 as the combo value. values starts at -1
       so unread entries show. */
    View view = {g_viewVtbl, 0, 0, 0, 0, 0, {-1, -1, -1, -1}, false, false, -1, L"50", 1};
    ((void(MEMBER*)(void*, void*))SLOT(controller, 0))(controller, &view);
    /* FillList adds two categories, one text and one combo property. values shows the first item
       carrying 1 and the second 0, and the combo is offered with item index 0 selected. */
    CHECK(view.categories == 2 && view.texts == 1 && view.combos == 1 && view.hostOwn == 0);
    CHECK(view.values[0] == 1 && view.values[1] == 0 && view.item0Ok && view.item1Ok);
    CHECK(view.selected == 0);

    bool(MEMBER * validate)(void*, int) = (bool(MEMBER*)(void*, int))SLOT(controller, 1);
    /* Property 1 passes without a message. "50" lies outside 1 to 39, so property 0 is refused and
       one message is shown. */
    CHECK(validate(controller, 1) == true && view.messages == 0);
    CHECK(validate(controller, 0) == false && view.messages == 1);
    view.propertyText = L"7";
    /* "7" passes without a new message. */
    CHECK(validate(controller, 0) == true && view.messages == 1);
    CHECK(((bool(MEMBER*)(void*))SLOT(controller, 2))(controller) == true);
    ((void(MEMBER*)(void*))SLOT(controller, 3))(controller);
    ((void(MEMBER*)(void*))SLOT(controller, 4))(controller);
    ((void(MEMBER*)(void*, void*))SLOT(plugin, 7))(plugin, &writer);
    /* ApplyProperties took "7" from the text and 1 from the combo, and SaveSettings writes both. */
    CHECK(writer.codeStartPos == 7 && writer.mode == 1);
    CHECK(view.hostOwn == 0);

    /* the last Release destroys */
    CHECK(((bool(MEMBER*)(void*))SLOT(plugin, 1))(plugin) == true);

    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
