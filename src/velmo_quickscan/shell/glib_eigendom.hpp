#pragma once

#include <glib-object.h>

#include <memory>

// Owning handles for GLib, GObject and WebKit references: each releases its reference when it
// goes, so no code path forgets an unref or frees twice.
namespace velmo_quickscan::shell {

template <auto vrijgeven>
struct Vrijgever {
    template <class T>
    void operator()(T* waarde) const {
        vrijgeven(waarde);
    }
};

template <class T, auto vrijgeven>
using GEigendom = std::unique_ptr<T, Vrijgever<vrijgeven>>;

template <class T>
using GObjectRef = GEigendom<T, g_object_unref>;
using GTekst = GEigendom<gchar, g_free>;
using GFout = GEigendom<GError, g_error_free>;
using GBytesRef = GEigendom<GBytes, g_bytes_unref>;

// Hands `waarde` to a C callback as user data; `ruim_op<T>` is the matching GDestroyNotify.
template <class T>
gpointer geef_aan_glib(std::unique_ptr<T> waarde) {
    return waarde.release();
}

template <class T>
void ruim_op(gpointer data) {
    std::unique_ptr<T>{static_cast<T*>(data)};
}

}  // namespace velmo_quickscan::shell
