// A small window whose whole area can be dragged away as a file, the way a file manager offers
// one, so the desktop test can drop a real file on the host. Usage: tessam-drag-source FILE
#include <gtk/gtk.h>

namespace {

void giveUris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
    gchar* uris[] = {static_cast<gchar*>(uri), nullptr};
    gtk_selection_data_set_uris(data, uris);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        g_printerr("usage: %s FILE\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) return 1;
    gchar* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
    if (uri == nullptr) return 2;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "tessam drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 100);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(area), gtk_label_new(argv[1]));
    gtk_container_add(GTK_CONTAINER(window), area);

    static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(giveUris), uri);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    g_free(uri);
    return 0;
}
