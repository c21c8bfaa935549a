// Local-storage keys owned by the gateway client and session.
export const ACCESS_TOKEN_KEY = "tessam_access_token";
export const LOGIN_EMAIL_KEY = "tessam_login_email";
export const USER_ROLE_KEY = "tessam_user_role";
export const ANON_ID_KEY = "tessam_anon_id";
export const REF_CODE_KEY = "tessam_ref_code";
/** Owned by the language module; read here only to pick the report language. */
export const LANG_KEY = "tessam_lang";
