/*
 * Sorts the names of a GRPC_TRACE value by looking them up in a fixed table. The loop takes one
 * name at a time off the front of its view and appends it to one of two strings. The table belongs
 * to one gRPC version, so it has to change together with the linked library. Matching is exact:
 * case counts and spaces are not trimmed.
 */
#include "grpc_trace_names.h"

#include <algorithm>
#include <iterator>

namespace desktop::videowall::configuration {

namespace {

// What gRPC 1.51 (Debian 13's) lists for GRPC_TRACE=list_tracers, and the three words it reads
// itself.
constexpr std::string_view kKnownNames[] = {
    "all", "list_tracers", "refcount",
    "api", "auth_context_refcount", "bdp_estimator", "call", "call_combiner", "call_error",
    "call_refcount", "cares_address_sorting", "cares_resolver", "cds_lb", "channel", "channel_stack",
    "chttp2_hpack_parser", "chttp2_refcount", "client_channel", "client_channel_call",
    "client_channel_lb_call", "client_idle_filter", "closure", "combiner", "compression",
    "connectivity_state", "cq_refcount", "dns_resolver", "error_refcount", "event_engine", "executor",
    "fault_injection_filter", "fd_refcount", "fd_trace", "flowctl", "glb", "grpc_authz_api",
    "handshaker", "health_check_client", "http", "http1", "http2_stream_state", "http_keepalive",
    "inproc", "lb_policy_refcount", "op_failure", "orca_client", "outlier_detection_lb",
    "pending_tags", "pick_first", "plugin_credentials", "polling", "polling_api", "priority_lb",
    "promise_pipe", "queue_pluck", "resolver_refcount", "resource_quota", "retry", "ring_hash_lb",
    "rls_lb", "round_robin", "secure_endpoint", "security_connector_refcount", "server_channel",
    "stream_refcount", "subchannel", "subchannel_pool", "subchannel_refcount", "tcp", "timer",
    "timer_check", "tsi", "weighted_target_lb", "work_serializer", "xds_client",
    "xds_client_refcount", "xds_cluster_impl_lb", "xds_cluster_manager_lb", "xds_cluster_resolver_lb",
    "xds_resolver", "xds_server_config_fetcher", "xds_wrr_locality_lb",
};

// The comma goes in before a name, not after it, so the list has no trailing comma.
void append(std::string& list, std::string_view name) {
  if (!list.empty()) {
    list += ',';
  }
  list += name;
}

}  // namespace

GrpcTraceNames grpcTraceNames(std::string_view names) {
  GrpcTraceNames parted;
  while (!names.empty()) {
    // Without a further comma, find returns npos and the minimum makes the rest the name. For
    // "tcp,-foo", comma is 3 and then 4, the size of "-foo".
    const std::size_t comma = std::min(names.find(','), names.size());
    const std::string_view name = names.substr(0, comma);
    // One '-' is dropped for the lookup, while the appended name keeps it. A lone "-" becomes
    // empty here and ends up in unknown.
    const std::string_view bare = name.starts_with('-') ? name.substr(1) : name;
    if (std::find(std::begin(kKnownNames), std::end(kKnownNames), bare) != std::end(kKnownNames)) {
      append(parted.known, name);
    } else if (!name.empty()) {
      append(parted.unknown, name);
    }
    // Stepping over the comma is capped at the size, since remove_prefix beyond the end is
    // undefined.
    names.remove_prefix(std::min(comma + 1, names.size()));
  }
  return parted;
}

}  // namespace desktop::videowall::configuration
