/*
 * Runs a TLS server on loopback with a self-signed certificate and checks that the client's
 * request fails over the certificate before the server's handler runs. The certificate and key
 * pass through PEM files in a temporary directory, since the server loads them by path. The server
 * listens on its own thread while the client is started and finished on the test's thread.
 */
#include "engine/net/HttpClient.h"

#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// Writes a certificate for 127.0.0.1 signed by its own key, which no system store trusts.
void writeSelfSigned(const std::filesystem::path& cert, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from now for 3600 seconds, so an expired date cannot be what gets it refused.
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    // Signing comes last because the signature covers every field set above.
    X509_sign(x, pkey, EVP_sha256());
    BIO* out = BIO_new_file(cert.c_str(), "w");
    PEM_write_bio_X509(out, x);
    BIO_free(out);
    out = BIO_new_file(key.c_str(), "w");
    PEM_write_bio_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    BIO_free(out);
    X509_free(x);
    EVP_PKEY_free(pkey);
}

TEST(HttpsVerification, APeerWithoutATrustedCertificateIsRefused) {
    TempDir dir;
    writeSelfSigned(dir.path() / "cert.pem", dir.path() / "key.pem");
    httplib::SSLServer server((dir.path() / "cert.pem").c_str(), (dir.path() / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    // Written on the server's thread and read only after the join below, so it needs no lock.
    bool reached = false;
    server.Post("/api/login", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content(R"({"status":1})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    engine::HttpClient client;
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Post;
    request.url = fmt::format("https://127.0.0.1:{}/api/login", port);
    std::optional<engine::HttpResponse> answer;
    client.start(request, [&](const engine::HttpResponse& r) { answer = r; });
    EXPECT_TRUE(client.finish(30.0));
    // Stop and join before the assertions: a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the process.
    server.stop();
    thread.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_NE(answer->error.find("certificate"), std::string::npos) << answer->error;
    EXPECT_FALSE(reached);
}

}  // namespace
