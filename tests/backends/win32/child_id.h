#pragma once
// The VARIANT an MSAA call takes to name one of an object's children, or the object itself.

#include <windows.h>
#include <oleacc.h>

inline VARIANT ChildId(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}
