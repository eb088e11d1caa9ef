// Sign-in, current user and workspace operations.
import { defineJsonLinesOperation, defineOperation } from '../defineOperation';
import { currentUserSchema, exchangeAuthTokenReply } from '../replies';

export const exchangeAuthToken = defineOperation({ id: 'exchangeAuthToken', method: 'GET', path: '/api/v1/auth/token', content: exchangeAuthTokenReply });
export const fetchCurrentUser = defineOperation({ id: 'fetchCurrentUser', method: 'GET', path: '/api/v1/current', content: currentUserSchema });
export const getCurrentDeployment = defineOperation({ id: 'getCurrentDeployment', method: 'GET', path: '/api/v1/current/deployment' });

export const getAuthSession = defineOperation({ id: null, method: 'GET', path: '/api/v1/auth/session' });
export const getAuthSites = defineOperation({ id: null, method: 'GET', path: '/api/v1/auth/sites' });
export const getAuthCaptcha = defineOperation({ id: null, method: 'GET', path: '/api/v1/auth/captcha' });
export const postAuthCode = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/code' });
export const postAuthLogin = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/pelisk/login' });
export const postAuthRegister = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/register' });
export const postAuthLogout = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/logout' });
export const postAuthMfa = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/mfa' });
export const postAuthWaitlistActivate = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/waitlist/activate' });
export const postAuthWorkspaceSelect = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/workspace/select' });
export const postAuthWorkspacesCreate = defineOperation({ id: null, method: 'POST', path: '/api/v1/auth/workspaces/create' });

export const postMeStream = defineJsonLinesOperation({ id: 'postMeStream', method: 'POST', path: '/api/v1/me/stream' });
export const getMeModelPreference = defineOperation({ id: null, method: 'GET', path: '/api/v1/me/model-preference' });
export const putMeModelPreference = defineOperation({ id: null, method: 'PUT', path: '/api/v1/me/model-preference' });

export const getWorkspaceRelevantInfoList = defineOperation({ id: 'getWorkspaceRelevantInfoList', method: 'GET', path: '/api/v1/workspace/relevant_info/list' });
export const getWorkspaceDataQuickList = defineOperation({ id: 'getWorkspaceDataQuickList', method: 'GET', path: '/api/v1/workspace/data/quick_list' });
export const getWorkspaceAgentCreditUsageOverview = defineOperation({ id: 'getWorkspaceAgentCreditUsageOverview', method: 'GET', path: '/api/v1/workspace/agent-credit-usage/overview' });
export const getUserSksCurrent = defineOperation({ id: 'getUserSksCurrent', method: 'GET', path: '/api/v1/user_sks/current' });
export const postUserSks = defineOperation({ id: 'postUserSks', method: 'POST', path: '/api/v1/user_sks' });

export const listWorkspaceNotes = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/list' });
export const getWorkspaceNote = defineOperation({ id: null, method: 'GET', path: '/api/v1/workspace/notes/get' });
export const addWorkspaceNote = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/add' });
export const modifyWorkspaceNote = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/modify' });
export const deleteWorkspaceNote = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/delete' });
export const addWorkspaceNoteFavorite = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/favorite/add' });
export const deleteWorkspaceNoteFavorite = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/favorite/delete' });
export const getWorkspaceNoteTagOptions = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/tag/options' });
export const getWorkspaceNoteTagKvOptions = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/notes/tagkv/options' });
export const queryWorkspaceQvData = defineOperation({ id: null, method: 'POST', path: '/api/v1/workspace/qv/query_data' });
