#pragma once
// The JSON API: accounts, sign-ins, score reports and leaderboard pages.
namespace httplib { class Server; }

namespace services {

struct Api_context;

void Add_api_routes(httplib::Server& http, Api_context& context);

}  // namespace services
