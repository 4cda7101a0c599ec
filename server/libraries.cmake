# What the score server's request handling needs, for the server itself and
# for the fuzz build, which compiles the same sources with its sanitizers.
find_package(Boost 1.74 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)

# Requests to answers and the stores behind them (the PostgreSQL engine
# because openStore names it); no sockets.
set(QUARV_SERVER_API_SOURCES)
foreach(source api.cpp crypto.cpp deny_list.cpp pg_store.cpp rate_limiter.cpp request.cpp sqlite_store.cpp store.cpp top_cache.cpp)
  list(APPEND QUARV_SERVER_API_SOURCES ${CMAKE_SOURCE_DIR}/server/${source})
endforeach()
set(QUARV_SERVER_LIBRARIES quarv_game Boost::boost nlohmann_json::nlohmann_json
  SQLite::SQLite3 PkgConfig::PQXX OpenSSL::Crypto Threads::Threads)
