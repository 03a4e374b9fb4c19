#include "server/directory/Directory_scripts.h"

#include <string>

namespace kv::server::scripts {

namespace {

// Shared by every script: the clock, liveness, sweeping and the seat count.
constexpr char Common[] = R"lua(
local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function alive(id) return redis.call('EXISTS', 'kv:proc:' .. id) == 1 end
local function drop_room(key)
  local r = redis.call('HMGET', key, 'lobby', 'free', 'name', 'owner')
  if r[1] then redis.call('ZREM', r[1], r[3]) end
  if r[2] then redis.call('ZREM', r[2], r[3]) end
  if r[4] then redis.call('SREM', 'kv:prooms:' .. r[4], key) end
  redis.call('DEL', key, key .. '\np', key .. '\nr')
end
-- The owner of a room whose process lives; a dead process's room is swept on sight.
local function live(key)
  local owner = redis.call('HGET', key, 'owner')
  if not owner then return nil end
  if not alive(owner) then drop_room(key) return nil end
  return owner
end
-- Seats held for tickets never shown are given back.
local function reap(key, now)
  local n = redis.call('ZREMRANGEBYSCORE', key .. '\nr', '-inf', now)
  if n > 0 then redis.call('HINCRBY', key, 'seats', -n) end
end
-- Random joins look only at rooms with a free seat.
local function index_free(key)
  local r = redis.call('HMGET', key, 'free', 'name', 'seats', 'max', 'open', 'visible', 'age')
  if not r[1] then return end
  if tonumber(r[3]) < tonumber(r[4]) and r[5] == '1' and r[6] == '1' then
    redis.call('ZADD', r[1], r[7], r[2])
  else
    redis.call('ZREM', r[1], r[2])
  end
end
-- A seat in a live room: here for its own process, held for a ticket for another one. The
-- seat's number comes from the asking process at random, so that a ticket from before a
-- restart of Redis never names a seat held after it.
local function take_seat(key, owner, me, ttl, seat)
  local now = now_ms()
  reap(key, now)
  local r = redis.call('HMGET', key, 'seats', 'max', 'open', 'host', 'port', 'name')
  if r[3] ~= '1' then return {'closed'} end
  if tonumber(r[1]) >= tonumber(r[2]) then return {'full'} end
  redis.call('HINCRBY', key, 'seats', 1)
  index_free(key)
  if owner == me then return {'here', r[6]} end
  local expires = now + ttl
  redis.call('ZADD', key .. '\nr', expires, seat)
  return {'there', r[6], r[4], r[5], seat, expires}
end
-- ARGV from `at`: name, lobby key, free key, max, open, visible, list, seats, then property pairs.
local function claim(key, me, at)
  local owner = live(key)
  if owner and owner ~= me then return false end
  local proc = redis.call('HMGET', 'kv:proc:' .. me, 'host', 'port')
  if not proc[1] then return false end
  local name = ARGV[at]
  local age = redis.call('INCR', 'kv:age')
  if owner then age = redis.call('HGET', key, 'age') end
  redis.call('DEL', key, key .. '\np', key .. '\nr')
  redis.call('HSET', key, 'name', name, 'owner', me, 'host', proc[1], 'port', proc[2], 'lobby', ARGV[at + 1],
             'free', ARGV[at + 2], 'max', ARGV[at + 3], 'open', ARGV[at + 4], 'visible', ARGV[at + 5],
             'list', ARGV[at + 6], 'seats', ARGV[at + 7], 'age', age)
  for i = at + 8, #ARGV, 2 do redis.call('HSET', key .. '\np', ARGV[i], ARGV[i + 1]) end
  redis.call('ZADD', ARGV[at + 1], age, name)
  index_free(key)
  redis.call('SADD', 'kv:prooms:' .. me, key)
  return true
end
)lua";

}  // namespace

// ARGV: id, region, host, port, clients, rooms, ttl ms.
const std::string Beat = Common + std::string(R"lua(
local me, region = ARGV[1], ARGV[2]
redis.call('HSET', 'kv:proc:' .. me, 'region', region, 'host', ARGV[3], 'port', ARGV[4], 'clients', ARGV[5],
           'rooms', ARGV[6])
redis.call('PEXPIRE', 'kv:proc:' .. me, ARGV[7])
redis.call('SADD', 'kv:procs:' .. region, me)
for _, id in ipairs(redis.call('SMEMBERS', 'kv:procs:' .. region)) do
  if not alive(id) then
    for _, key in ipairs(redis.call('SMEMBERS', 'kv:prooms:' .. id)) do drop_room(key) end
    redis.call('DEL', 'kv:prooms:' .. id)
    redis.call('SREM', 'kv:procs:' .. region, id)
  end
end
return 1
)lua");

// ARGV: id, room key, then the claim's fields. 1 when the name is now this process's.
const std::string Claim = Common + std::string(R"lua(
if claim(ARGV[2], ARGV[1], 3) then return 1 end
return 0
)lua");

// ARGV: id, room key, ticket ttl ms, seat number, create (0 or 1), then the claim's fields.
const std::string JoinNamed = Common + std::string(R"lua(
local me, key = ARGV[1], ARGV[2]
local owner = live(key)
if owner then return take_seat(key, owner, me, tonumber(ARGV[3]), ARGV[4]) end
if ARGV[5] ~= '1' then return {'missing'} end
if claim(key, me, 6) then return {'created', ARGV[6]} end
return {'missing'}
)lua");

// ARGV: id, free key, room key prefix, ticket ttl ms, expected max players (0: any), seat
// number, then expected property pairs.
const std::string JoinRandom = Common + std::string(R"lua(
local me, free, prefix, ttl, want, seat = ARGV[1], ARGV[2], ARGV[3], tonumber(ARGV[4]), tonumber(ARGV[5]), ARGV[6]
local after, looked = '-inf', 0
while looked < 20000 do
  local batch = redis.call('ZRANGEBYSCORE', free, after, '+inf', 'WITHSCORES', 'LIMIT', 0, 64)
  if #batch == 0 then break end
  for i = 1, #batch, 2 do
    local name = batch[i]
    after = '(' .. batch[i + 1]
    looked = looked + 1
    local key = prefix .. name
    local owner = live(key)
    if not owner then
      redis.call('ZREM', free, name)
    else
      reap(key, now_ms())
      local r = redis.call('HMGET', key, 'seats', 'max')
      local fits = want == 0 or tonumber(r[2]) == want
      for j = 7, #ARGV, 2 do
        if fits and redis.call('HGET', key .. '\np', ARGV[j]) ~= ARGV[j + 1] then fits = false end
      end
      if tonumber(r[1]) >= tonumber(r[2]) then
        index_free(key)
      elseif fits then
        local taken = take_seat(key, owner, me, ttl, seat)
        if taken[1] == 'here' or taken[1] == 'there' then return taken end
      end
    end
  end
end
return {'none'}
)lua");

// ARGV: id, room key.
const std::string Leave = Common + std::string(R"lua(
local key = ARGV[2]
if redis.call('HGET', key, 'owner') ~= ARGV[1] then return 0 end
if tonumber(redis.call('HGET', key, 'seats')) > 0 then redis.call('HINCRBY', key, 'seats', -1) end
index_free(key)
return 1
)lua");

// ARGV: id, room key, max, open, visible, list, then property pairs.
const std::string Update = Common + std::string(R"lua(
local key = ARGV[2]
if redis.call('HGET', key, 'owner') ~= ARGV[1] then return 0 end
redis.call('HSET', key, 'max', ARGV[3], 'open', ARGV[4], 'visible', ARGV[5], 'list', ARGV[6])
redis.call('DEL', key .. '\np')
for i = 7, #ARGV, 2 do redis.call('HSET', key .. '\np', ARGV[i], ARGV[i + 1]) end
index_free(key)
return 1
)lua");

// ARGV: id, room key.
const std::string Close = Common + std::string(R"lua(
if redis.call('HGET', ARGV[2], 'owner') ~= ARGV[1] then return 0 end
drop_room(ARGV[2])
return 1
)lua");

// ARGV: id, room key, seat. 1 when the seat was held and is now its holder's.
const std::string Admit = Common + std::string(R"lua(
local key = ARGV[2]
if redis.call('HGET', key, 'owner') ~= ARGV[1] then return 0 end
local lapses = redis.call('ZSCORE', key .. '\nr', ARGV[3])
if not lapses then return 0 end
redis.call('ZREM', key .. '\nr', ARGV[3])
if tonumber(lapses) > now_ms() then return 1 end
redis.call('HINCRBY', key, 'seats', -1)
index_free(key)
return 0
)lua");

// ARGV: lobby key, room key prefix, limit. Flat: name, seats, max, open, list per room.
const std::string List = Common + std::string(R"lua(
local lobby, prefix, limit = ARGV[1], ARGV[2], tonumber(ARGV[3])
local out, after, found = {}, '-inf', 0
while found < limit do
  local batch = redis.call('ZRANGEBYSCORE', lobby, after, '+inf', 'WITHSCORES', 'LIMIT', 0, 64)
  if #batch == 0 then break end
  for i = 1, #batch, 2 do
    after = '(' .. batch[i + 1]
    local key = prefix .. batch[i]
    if not live(key) then
      redis.call('ZREM', lobby, batch[i])
    elseif found < limit then
      local r = redis.call('HMGET', key, 'visible', 'seats', 'max', 'open', 'list')
      if r[1] == '1' then
        found = found + 1
        for _, v in ipairs({batch[i], r[2], r[3], r[4], r[5]}) do out[#out + 1] = v end
      end
    end
  end
end
return out
)lua");

}  // namespace kv::server::scripts
