// The one place that picks a backend for a DataLayer: a file (SqliteBackend) or a server
// (PgBackend).
#include "platform/engine/DataLayer.h"

#include "platform/engine/HeapPolicy.h"
#include "platform/engine/PgBackend.h"
#include "platform/engine/SqliteBackend.h"
#include "runtime/Error.h"

namespace engine {

std::shared_ptr<DataLayer> DataLayer::openServer(const std::string& url, const std::string& passwordFile) {
    auto layer = openServer(std::shared_ptr<PgConnection>(PgConnection::open(url, passwordFile)));
    layer->impl_->path = url;
    return layer;
}

std::shared_ptr<DataLayer> DataLayer::openServer(std::shared_ptr<PgConnection> connection) {
    if (!connection) rt::raise(DatabaseError, "La base de datos no está abierta", "DataLayer");
    holdFreedHeapMemory();  // a server's large results are freed and read again as a file's are
    std::shared_ptr<Impl> impl = std::make_shared<PgBackend>(std::move(connection));
    impl->self = impl;
    return std::shared_ptr<DataLayer>(new DataLayer(std::move(impl)));
}

std::shared_ptr<DataLayer> DataLayer::open(const std::string& path) {
    if (path.starts_with("postgresql://") || path.starts_with("postgres://")) return openServer(path);
    holdFreedHeapMemory();
    std::shared_ptr<Impl> impl = SqliteBackend::openFile(path);
    return std::shared_ptr<DataLayer>(new DataLayer(std::move(impl)));
}

}  // namespace engine
